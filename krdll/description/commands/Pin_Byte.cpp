#include "krdll/description/commands/Pin_Byte.h"

#include "krdll/description/board/Pin_Lines.h"

bool Pin_Byte::set(const unsigned char& value) {
  Basic_Val_Type<unsigned char>::set(value);
  *output_ = output_byte(*level_, *line_id_, *set_id_);
  return true;
}

// The slot keeps to bits 0-6 so that a set id too large for the line can
// never flip the level bit.
std::uint8_t Pin_Byte::output_byte(unsigned char level, unsigned char line_id, unsigned char set_id) {
  return static_cast<std::uint8_t>((level & 1) << 7 | (pin_slot_index(line_id, set_id) & 0x7F));
}
