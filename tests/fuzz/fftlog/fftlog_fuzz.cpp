// The FFT statistics logs are plain CSV files a user may open and edit; the
// start-up pruning must survive any content, and it never adds a line.
#include "kr5/core/Utility.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir folder;
  if (!folder.isValid())
    return 0;
  const QString log = folder.filePath(QStringLiteral("FFTLog.csv"));
  {
    QFile file(log);
    if (!file.open(QIODevice::WriteOnly))
      return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  PruneFFTCVSLogFile(log);
  QFile pruned(log);
  if (pruned.open(QIODevice::ReadOnly) && pruned.size() > static_cast<qint64>(size))
    std::abort();
  return 0;
}
