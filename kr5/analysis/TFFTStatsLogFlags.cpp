#include "kr5/analysis/TFFTStatsLogFlags.h"

#include <QDir>
#include <QFileInfo>

TFFTStatsLogFlags FFTStatsLogFiles;

bool TFFTStatsLogFlags::TakeLine(const QString& path, bool& fftStatsLogged) {
  if (!fftStatsLogged) {
    logged_.clear(); // a captured block arrived since the last line
    fftStatsLogged = true;
  }
  // One file under two spellings ("a/../a/x.csv", a relative path) is one log.
  const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return logged_.insert(key).second;
}
