#pragma once

#include "krdll/description/values/Basic_Val_Type.h"

#include <cstdint>

// A 32-bit value of a command buffer; the four bytes for bits 31..24,
// 23..16, 15..8 and 7..0 lie wherever the item layout puts them.
class Dword_Field : public Basic_Val_Type<std::uint32_t> {
public:
  Dword_Field(std::uint32_t* variable, std::uint8_t* bits_31_24, std::uint8_t* bits_23_16, std::uint8_t* bits_15_08,
              std::uint8_t* bits_07_00)
      : Basic_Val_Type<std::uint32_t>(variable), bytes_{bits_31_24, bits_23_16, bits_15_08, bits_07_00} {}

  // Stores the value as any typed value does, then writes its four bytes.
  bool set(const std::uint32_t& value) override;
  std::uint32_t* get(bool* valid) override;

private:
  std::uint8_t* bytes_[4];
};
