#pragma once

#include "krdll/api/krdll_private_types.h"

#include <cstddef>
#include <cstdint>

// The capture board's CPU EEPROM: the memory size and speed as big-endian
// words at bytes 9 and 13, then from byte 17 tagged records (tag 0 the
// board's description, tag 2 the DUT EEPROM image file, each a
// zero-terminated text; tag 1 ends them; other tag bytes are skipped).
class Cypress_Eeprom_Parser {
public:
  static constexpr std::size_t records_start = 17;

  // Fills everything but the ids and the part names, which come from
  // elsewhere. A text without its terminating zero ends the walk.
  static void parse(const std::uint8_t* image, std::size_t size, Cypress_Eeprom& record);
};
