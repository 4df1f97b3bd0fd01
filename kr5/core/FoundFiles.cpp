/*
 * Encodes Qt paths as the system's file names, searches with kr::FileSearch and decodes the names
 * it finds.
 */
#include "kr5/core/FoundFiles.h"

#include <QFile>

QStringList findFiles(const QString& folder, const QString& pattern, int options) {
  QStringList files;
  for (const std::string& file :
       kr::FileSearch::find(QFile::encodeName(folder).toStdString(), QFile::encodeName(pattern).toStdString(), options))
    files << QFile::decodeName(QByteArray::fromStdString(file));
  return files;
}
