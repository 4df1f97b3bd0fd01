#pragma once

#include "krdll/description/values/Basic_Val_Type.h"

#include <cstdint>

// One of the three bytes of a pin command (level or state, line id, set id).
// Changing any of them rewrites the item's output byte: the level in bit 7
// and the line's pin slot in bits 0-6.
class Pin_Byte : public Basic_Val_Type<unsigned char> {
public:
  Pin_Byte(unsigned char* variable, std::uint8_t* output, const unsigned char* level, const unsigned char* line_id,
           const unsigned char* set_id)
      : Basic_Val_Type<unsigned char>(variable), output_(output), level_(level), line_id_(line_id), set_id_(set_id) {}

  bool set(const unsigned char& value) override;
  // The output byte for the current three bytes.
  static std::uint8_t output_byte(unsigned char level, unsigned char line_id, unsigned char set_id);

private:
  std::uint8_t* output_;
  const unsigned char* level_;
  const unsigned char* line_id_;
  const unsigned char* set_id_;
};
