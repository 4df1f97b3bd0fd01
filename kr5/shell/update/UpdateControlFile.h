#pragma once

#include <QByteArray>
#include <QString>

// The update control file on the server ("WebUpdateFile.INF"): lines of
// key=value with "version" (four numbers parted by dots), "file" (the setup
// program's plain file name) and "sha256" (its checksum, 64 hexadecimal
// digits). Anything else is malformed.
struct UpdateControlFile {
  QString Version;
  QString File;
  QByteArray Sha256; // lower-case hexadecimal

  // False with the reason in error when the text is malformed.
  static bool Parse(const QByteArray& text, UpdateControlFile& control, QString& error);
  // Compares two versions part by part: negative, 0 or positive.
  static int CompareVersions(const QString& a, const QString& b);
};
