#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>

// The copies that reports placed beside attached files, kept in a list file
// outside the attached folders, so that a later report deletes only what a
// report made and never a user's file that happens to have such a name.
class TReportCopies {
public:
  explicit TReportCopies(QString listFile);

  bool Contains(const QString& path) const;
  // A path with a line break is not kept: read back it would name other
  // files.
  void Add(const QString& path);
  void Remove(const QString& path);
  // Writes the list; a list that cannot be written is lost, the copies stay.
  void Save() const;

  // The paths of a list file's bytes, one a line (LF or CR LF); a line
  // holding another line break is none.
  static QStringList Parse(const QByteArray& bytes);
  // The largest list file read.
  static constexpr std::size_t MaxListBytes = 1024 * 1024;

private:
  QString listFile_;
  QStringList copies_;
};
