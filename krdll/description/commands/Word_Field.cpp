/*
 * Splits a value over two buffer bytes and joins them again on reading.
 */
#include "krdll/description/commands/Word_Field.h"

bool Word_Field::set(const std::uint32_t& value) {
  Basic_Val_Type<std::uint32_t>::set(value);
  *high_ = static_cast<std::uint8_t>(value >> 8);
  *low_ = static_cast<std::uint8_t>(value);
  return true;
}

// The bytes win over the variable: after set(0x12345) this returns 0x2345.
std::uint32_t* Word_Field::get(bool* valid) {
  *variable_ = static_cast<std::uint32_t>(*high_) << 8 | *low_;
  if (valid)
    *valid = true;
  return variable_;
}
