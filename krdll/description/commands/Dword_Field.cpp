/*
 * Keeps a 32-bit variable and four separately placed bytes in step.
 */
#include "krdll/description/commands/Dword_Field.h"

bool Dword_Field::set(const std::uint32_t& value) {
  Basic_Val_Type<std::uint32_t>::set(value);
  for (int i = 0; i < 4; ++i)
    *bytes_[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  return true;
}

std::uint32_t* Dword_Field::get(bool* valid) {
  std::uint32_t value = 0;
  // Starts at the high byte: 0x12, 0x34, 0x56, 0x78 give 0x12345678.
  for (int i = 0; i < 4; ++i)
    value = value << 8 | *bytes_[i];
  *variable_ = value;
  if (valid)
    *valid = true;
  return variable_;
}
