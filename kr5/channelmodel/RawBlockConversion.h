#pragma once

#include "kr5/channelmodel/TGeneralStats.h"
#include "platform/dsp/VectorOps.h"

#include <optional>

namespace kr {
class RealBuffer;
}

// What the raw stage learns of a block in the one pass that converts it.
struct TRawBlockSummary {
  // The width the block is converted at.
  int Width = 8;
  // The bits the raw block's values span (CalculateSampleWidth).
  int SpannedWidth = 0;
  // The lowest and highest code after the conversion, and their midpoint.
  TGeneralStats Converted;
  // The sum and extremes of the codes handed on, when they were windowed
  // into the window given as they were read; none when no window was given
  // or the block was windowed before a late negative code showed that it
  // had to be converted.
  std::optional<kr::SumAndExtremes> Windowed;
  // Where the block was handed on as it came though its codes are its
  // values moved (for a reader that moves them as it reads them): the move,
  // with no dst.
  std::optional<kr::CappedOffset> Lift;
};

// How the raw stage reads a block beyond converting it.
struct TRawBlockRead {
  // A window of the block's length: the pass that measures the block windows
  // the codes it hands on too, so that the spectrum need not read them again.
  const kr::WindowTarget* Window = nullptr;
  // The reader moves the codes itself: a block to convert is not copied but
  // handed on as it came, with the move in the summary.
  bool MoveAsRead = false;
  // With MoveAsRead: the block before needed the move, so this one is
  // measured and windowed as one that does, whatever its first codes show
  // (a capture of two's-complement codes whose first few are all positive);
  // one that turns out not to need it is handed on unwindowed.
  bool ExpectMove = false;
};

// The raw stage's conversion of a received block into the codes the later
// stages work on. Codes arrive unsigned (offset binary) or, from some
// sources, as two's-complement values around zero; the histogram, the
// statistics and the FFT's full scale all expect offset binary. A block with
// any negative value is moved up by half of full scale and limited to full
// scale; an unsigned block passes unchanged. The width is the source's, but
// never below 8 bits. One pass over the block measures it and converts it:
// a long block is read once per capture, not once per figure. out's memory
// is reused when it is its own and of the block's length.
TRawBlockSummary ConvertRawBlock(const kr::RealBuffer& in, kr::RealBuffer& out, int sourceWidth,
                                 const TRawBlockRead& read = {});
