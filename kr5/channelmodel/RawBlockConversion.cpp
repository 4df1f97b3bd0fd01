#include "kr5/channelmodel/RawBlockConversion.h"

#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dsp/BlockParts.h"
#include "platform/dsp/VectorOps.h"

#include <algorithm>
#include <cstdint>
#include <utility>

TRawBlockSummary ConvertRawBlock(const kr::RealBuffer& in, kr::RealBuffer& out, int sourceWidth) {
  TRawBlockSummary summary;
  summary.Width = std::max(sourceWidth, 8);
  const kr::RealBuffer from = in; // in may be out: its values stay alive while read
  const std::span<const double> values = from.Values();
  if (values.empty()) {
    out = from;
    return summary;
  }
  // Widths beyond 62 bits leave the block as it is: full scale would not fit
  // the 64-bit count.
  const int shift = std::min(summary.Width, 62);
  const std::int64_t fullScale = (std::int64_t{1} << shift) - 1;
  const double half = static_cast<double>((fullScale + 1) / 2);
  const double full = static_cast<double>(fullScale);
  const auto convert = [half, full](double v) { return v + half < full ? v + half : full; };

  // Converted as it is measured: the usual two's-complement capture is then
  // read once; an unsigned block throws its converted copy away. A long
  // block is converted on the threads its transform takes.
  kr::RealBuffer target = &out == &in ? kr::RealBuffer() : std::move(out);
  if (target.Shared() || target.Size() != values.size())
    target = kr::RealBuffer(values.size());
  const int n = static_cast<int>(values.size());
  const kr::NumberRange range =
      kr::vecOffsetCapped(values.data(), half, full, target.Writable().data(), n, kr::blockParts(n));
  const double lowest = range.smallest;
  const double highest = range.largest;
  summary.SpannedWidth = SampleWidthOfRange(lowest, highest);
  const bool moved = lowest < 0.0 && summary.Width <= 62;
  out = moved ? std::move(target) : from;
  summary.Converted.LowestCode = moved ? convert(lowest) : lowest;
  summary.Converted.HighestCode = moved ? convert(highest) : highest;
  summary.Converted.MeanCode = (summary.Converted.LowestCode + summary.Converted.HighestCode) * 0.5;
  return summary;
}
