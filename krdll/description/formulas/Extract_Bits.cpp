/*
 * Cuts a run of bits out of a 32-bit word for formulas.
 */
#include "krdll/description/formulas/Extract_Bits.h"

#include "krdll/description/values/Val_Parser.h"

#include <cstdint>

double extract_bits(double value, double start, double count) {
  const auto bits = static_cast<std::int32_t>(low_32_bits(value));
  const unsigned shift = low_32_bits(start) % 32;
  const std::uint32_t width = low_32_bits(count);
  const std::int32_t shifted = bits >> shift;
  // Without this case 32 % 32 would give a mask of 0 and lose every bit.
  if (width == 32)
    return shifted;
  const std::uint32_t mask = (std::uint32_t{1} << (width % 32)) - 1;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(shifted) & mask);
}
