#pragma once

namespace kr {
class RealBuffer;
}

// The raw stage's conversion of a received block into the codes the later
// stages work on. Codes arrive unsigned (offset binary) or, from some
// sources, as two's-complement values around zero; the histogram, the
// statistics and the FFT's full scale all expect offset binary. A block with
// any negative value is moved up by half of full scale and limited to full
// scale; an unsigned block passes unchanged. The width is the source's, but
// never below 8 bits. Returns the width used.
int ConvertRawBlock(const kr::RealBuffer& in, kr::RealBuffer& out, int sourceWidth);
