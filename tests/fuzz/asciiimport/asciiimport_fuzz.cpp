// ASCII import files come from anywhere: the parser must survive every byte
// sequence, and a listing that finds a block must hold exactly its values.
#include "kr5/channels/import/TASCIIImport.h"
#include "kr5/channels/import/TImportFileInfo.h"

#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QTemporaryFile file;
  if (!file.open())
    return 0;
  file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  file.flush();
  TImportFileInfo info;
  info.FileName = file.fileName();
  info.LinesToSample = 4;
  TASCIIImport::Prepare(info);
  if (!TASCIIImport::Execute(info, std::stop_token()))
    std::abort();
  if (info.RowCount > 0) {
    if (info.ColumnData.size() != static_cast<std::size_t>(info.ColumnCount) * 4)
      std::abort();
    TASCIIImport::Prepare(info);
    TASCIIImport::Execute(info, std::stop_token());
  }
  return 0;
}
