/*
 * Reads a whole file through ReadRegularFile and turns its failure reason into a sentence for the
 * user. content is overwritten on failure too, error only then.
 */
#include "kr5/core/UserFile.h"

#include "platform/sys/RegularFile.h"

#include <QFile>

#include <string>

namespace kr {

bool readUserFile(const QString& path, std::size_t maxBytes, QByteArray& content, QString& error) {
  std::string bytes;
  const FileResult read = ReadRegularFile(QFile::encodeName(path).toStdString(), maxBytes, bytes);
  content = QByteArray::fromStdString(bytes);
  if (read.ok())
    return true;
  error = QStringLiteral("%1 was not read: %2.").arg(path, QString::fromStdString(read.reason));
  return false;
}

} // namespace kr
