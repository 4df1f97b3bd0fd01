#include "kr5/channelmodel/RawBlockConversion.h"

#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dsp/BlockParts.h"
#include "platform/dsp/VectorOps.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// How many codes at a block's start tell a two's-complement capture.
constexpr std::size_t kSignedProbe = 64;

} // namespace

TRawBlockSummary ConvertRawBlock(const kr::RealBuffer& in, kr::RealBuffer& out, int sourceWidth,
                                 const TRawBlockRead& read) {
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

  // The usual two's-complement capture shows a negative code among its first
  // few and is converted as it is measured (and windowed), in one read: into
  // a copy, or for a reader that moves the codes itself, not at all. Any
  // other block is measured (and windowed) first and converted only when a
  // negative code turns up late, its codes then windowed by the spectrum: an
  // unsigned block is read once and never copied. A long block is measured
  // and converted on the threads its transform takes.
  const int n = static_cast<int>(values.size());
  const int parts = kr::blockParts(n);
  const bool convertible = summary.Width <= 62;
  const auto firstCodes = values.first(std::min<std::size_t>(values.size(), kSignedProbe));
  const bool signedStart = std::any_of(firstCodes.begin(), firstCodes.end(), [](double v) { return v < 0.0; });
  kr::NumberRange range;
  kr::RealBuffer target;
  // The move into codes, written to a copy unless the reader moves them.
  const auto move = [&] {
    if (read.MoveAsRead) {
      summary.Lift = kr::CappedOffset{half, full, nullptr};
      return *summary.Lift;
    }
    target = &out == &in ? kr::RealBuffer() : std::move(out);
    if (target.Shared() || target.Size() != values.size())
      target = kr::RealBuffer(values.size());
    return kr::CappedOffset{half, full, target.Writable().data()};
  };
  const auto measure = [&](const kr::CappedOffset* lift) {
    if (read.Window) {
      const kr::WindowedCodes windowed = kr::vecWindowCodes(values.data(), lift, *read.Window, n, parts);
      summary.Windowed = windowed.codes;
      return windowed.range;
    }
    return lift && lift->dst ? kr::vecOffsetCapped(values.data(), lift->offset, lift->ceiling, lift->dst, n, parts)
                             : kr::vecRange(values.data(), n, parts);
  };
  if (convertible && (signedStart || (read.MoveAsRead && read.ExpectMove))) {
    const kr::CappedOffset lift = move();
    range = measure(&lift);
    if (!(range.smallest < 0.0)) {
      summary.Lift.reset();
      summary.Windowed.reset();
    }
  } else {
    range = measure(nullptr);
    if (convertible && range.smallest < 0.0) {
      const kr::CappedOffset lift = move();
      if (lift.dst)
        range = kr::vecOffsetCapped(values.data(), lift.offset, lift.ceiling, lift.dst, n, parts);
      summary.Windowed.reset();
    }
  }
  const double lowest = range.smallest;
  const double highest = range.largest;
  summary.SpannedWidth = SampleWidthOfRange(lowest, highest);
  const bool moved = lowest < 0.0 && convertible;
  out = moved && !read.MoveAsRead ? std::move(target) : from;
  summary.Converted.LowestCode = moved ? convert(lowest) : lowest;
  summary.Converted.HighestCode = moved ? convert(highest) : highest;
  summary.Converted.MeanCode = (summary.Converted.LowestCode + summary.Converted.HighestCode) * 0.5;
  return summary;
}
