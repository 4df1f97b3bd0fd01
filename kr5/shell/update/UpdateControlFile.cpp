/*
 * Reads the server's description of the newest setup program and orders version numbers. Parse
 * collects the three known keys first and checks them afterwards, so their order in the text is
 * free and a missing key fails like a malformed one. On failure control may still hold the values
 * read.
 */
#include "kr5/shell/update/UpdateControlFile.h"

#include <QRegularExpression>
#include <QStringList>

bool UpdateControlFile::Parse(const QByteArray& text, UpdateControlFile& control, QString& error) {
  control = {};
  for (const QByteArray& raw : text.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype eq = line.indexOf('=');
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('[') || eq < 0)
      continue;
    // Only the first '=' splits the line, and a key given twice keeps its last value.
    const QString key = line.left(eq).trimmed().toLower(), value = line.mid(eq + 1).trimmed();
    if (key == "version")
      control.Version = value;
    else if (key == "file")
      control.File = value;
    else if (key == "sha256")
      control.Sha256 = value.toLower().toLatin1();
  }
  // The name pattern admits no slash, so File can't hold a path; the extra test for a leading dot
  // also refuses "..".
  static const QRegularExpression version("^\\d+\\.\\d+\\.\\d+\\.\\d+$"), name("^[A-Za-z0-9._-]+$"),
      sum("^[0-9a-f]{64}$");
  if (!version.match(control.Version).hasMatch())
    error = "it names no version";
  else if (!name.match(control.File).hasMatch() || control.File.startsWith('.'))
    error = "it names no plain setup file";
  else if (!sum.match(QString::fromLatin1(control.Sha256)).hasMatch())
    error = "it gives no SHA-256 checksum";
  else
    return true;
  return false;
}

int UpdateControlFile::CompareVersions(const QString& a, const QString& b) {
  const QStringList x = a.split('.'), y = b.split('.');
  for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
    // Parts compare as numbers, so 5.10 is above 5.9, and missing parts count as 0, so 5.1 equals
    // 5.1.0.0.
    const int p = i < x.size() ? x[i].toInt() : 0, q = i < y.size() ? y[i].toInt() : 0;
    if (p != q)
      return p < q ? -1 : 1;
  }
  return 0;
}
