/*
 * Picks a width of at least 8 bits and shifts only blocks with a negative value: a 6-bit source is
 * handled as 8 bits, a 12-bit one as 12.
 */
#include "kr5/channels/RawBlockConversion.h"

#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"

int ConvertRawBlock(const kr::RealBuffer& in, kr::RealBuffer& out, int sourceWidth) {
  const int width = sourceWidth > 8 ? sourceWidth : 8;
  if (BufferHasNegativeValues(in))
    ConvertBufferToOffsetBinary(in, out, width);
  else
    out = in;
  return width;
}
