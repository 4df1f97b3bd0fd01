#include "analysis/TFFTStatsLogFlags.h"

#include <QDir>
#include <QFileInfo>

bool TFFTStatsLogFlags::TakeLine(const QString& path) {
  // One file under two spellings ("a/../a/x.csv", a relative path) is one log.
  const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return logged_.insert(key).second;
}

void TFFTStatsLogFlags::Clear() { logged_.clear(); }
