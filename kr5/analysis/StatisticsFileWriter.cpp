/*
 * Hands finished texts to the platform's file functions and turns their result into a bool and a
 * reason. error is set on failure and otherwise left as it was.
 */
#include "kr5/analysis/StatisticsFileWriter.h"

#include "platform/sys/SafeFileWrite.h"

#include <QFile>

#include <string_view>

namespace {

// The view doesn't copy, so the array must outlive it; the callers' arguments last through the
// write.
std::string_view bytes(const QByteArray& text) { return {text.constData(), static_cast<std::size_t>(text.size())}; }

} // namespace

bool ReplaceStatisticsFile(const QString& path, const QByteArray& text, QString& error) {
  const kr::FileResult written =
      kr::ReplaceFileSafely(QFile::encodeName(path).toStdString(), bytes(text), kr::Sync::Skip);
  if (!written.ok())
    error = QString::fromStdString(written.reason);
  return written.ok();
}

bool AppendStatisticsLine(const QString& path, const QByteArray& header, const QByteArray& line, QString& error) {
  const kr::FileResult written =
      kr::AppendToFileWhole(QFile::encodeName(path).toStdString(), bytes(header), bytes(line));
  if (!written.ok())
    error = QString::fromStdString(written.reason);
  return written.ok();
}
