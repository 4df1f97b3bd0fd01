#pragma once

#include "krdll/api/krdll_private_types.h"

#include <cstddef>
#include <cstdint>

// The DUT EEPROM as tagged records: a tag byte, then a zero-terminated text
// (for the Good tag 3 one byte, kept as its decimal text, or, when its first
// byte is printable, a zero-terminated text), until the end tag 5. Tags 0, 1, 6, 7, 8 and 9 may appear once only.
class Dut_Eeprom_Parser {
public:
  static constexpr std::uint8_t good_tag = 3;
  static constexpr std::uint8_t end_tag = 5;

  // False, with the record cleared, when a once-only tag comes twice. A text
  // without its terminating zero ends the walk.
  static bool parse(const std::uint8_t* image, std::size_t size, Dut_Eeprom& record);
};
