// Plot data files come from anywhere: the reader must survive every byte
// sequence, and what it read must write and read back to the same fields.
#include "kr5/plot/PlotDataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QStringList errors;
  const PlotFileRead first =
      ReadPlotDataFile(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), errors);
  const PlotFileRead back = ReadPlotDataFile(QByteArray::fromStdString(WritePlotDataFile(first.Content)), errors);
  if (!back.Complete || back.Content.ChannelFiles.size() != first.Content.ChannelFiles.size() ||
      back.Content.Annotations.size() != first.Content.Annotations.size() ||
      back.Content.XAxisSpan != first.Content.XAxisSpan)
    std::abort();
  for (std::size_t i = 0; i < first.Content.Annotations.size(); ++i)
    if (back.Content.Annotations[i].Text != first.Content.Annotations[i].Text)
      std::abort();
  return 0;
}
