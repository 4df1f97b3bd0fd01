/*
 * Allocates uninitialised 32-bit codes; a refused length or failed allocation gives a buffer
 * without memory, not an exception.
 */
#include "kr5/acquisition/TSampleBuffer.h"

#include <new>

TSampleBuffer TSampleBuffer::Allocate(std::int64_t length) {
  TSampleBuffer buffer;
  if (length < 1 || length > MaxLength)
    return buffer;
  buffer.Data.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(length)]);
  if (buffer.Data)
    buffer.Length = length;
  return buffer;
}
