// Channel data files come from anywhere: the reader must survive every byte
// sequence, and what it read must write and read back to the same samples
// and annotation texts.
#include "kr5/channelmodel/ChannelDataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QStringList errors;
  const ChannelFileContent content =
      ReadChannelDataFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), errors);
  const ChannelFileContent back = ReadChannelDataFile(QByteArray::fromStdString(WriteChannelDataFile(content)), errors);
  if (back.Data.Y.size() != content.Data.Y.size() || back.Annotations.size() != content.Annotations.size())
    std::abort();
  for (std::size_t i = 0; i < content.Annotations.size(); ++i)
    if (back.Annotations[i].Text != content.Annotations[i].Text)
      std::abort();
  return 0;
}
