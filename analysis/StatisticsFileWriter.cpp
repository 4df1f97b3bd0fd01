/*
 * Writes statistics files in two ways: replacing a whole file through a temporary one, or
 * appending a line. Both return false and fill error on failure; error is left alone on success.
 */
#include "analysis/StatisticsFileWriter.h"

#include <QFile>
#include <QSaveFile>

bool ReplaceStatisticsFile(const QString& path, const QByteArray& text, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    error = file.errorString();
    return false; // the unfinished temporary file is discarded, the old file stays
  }
  return true;
}

bool AppendStatisticsLine(const QString& path, const QByteArray& header, const QByteArray& line, QString& error) {
  QFile file(path);
  const bool isNew = !file.exists();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    error = file.errorString();
    return false;
  }
  // The existence test must precede open, which creates the file.
  const QByteArray bytes = isNew ? header + line : line;
  // QFile buffers, so a full disk may show only at the flush.
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  if (!written)
    error = file.errorString();
  file.close();
  return written;
}
