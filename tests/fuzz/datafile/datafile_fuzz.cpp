// Data files come from anywhere: the type detection and the item reader must
// survive every byte sequence.
#include "kr5/core/DataFileItems.h"
#include "kr5/core/TDataFileKeys.h"

#include <QFile>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The type check's message box goes to the default services, which never
  // show a window below the program's top.
  static QTemporaryFile file;
  static const bool ready = file.open();
  if (!ready)
    return 0;
  file.resize(0);
  file.seek(0);
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.flush();

  TDataFileKeys::GetDataFileType(file.fileName(), dftPlot, true);
  QByteArray stream;
  GetDataItem(file.fileName(), TDataFileKeys::ChannelNameKey, stream, true);
  QStringList lines;
  GetDataItem(file.fileName(), TDataFileKeys::PlotCommentKey, lines);
  return 0;
}
