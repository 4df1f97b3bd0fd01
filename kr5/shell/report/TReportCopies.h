#pragma once

#include <QString>
#include <QStringList>

// The copies that reports placed beside attached files, kept in a list file
// outside the attached folders, so that a later report deletes only what a
// report made and never a user's file that happens to have such a name.
class TReportCopies {
public:
  explicit TReportCopies(QString listFile);

  bool Contains(const QString& path) const;
  void Add(const QString& path);
  void Remove(const QString& path);
  // Writes the list; a list that cannot be written is lost, the copies stay.
  void Save() const;

private:
  QString listFile_;
  QStringList copies_;
};
