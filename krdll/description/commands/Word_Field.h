#pragma once

#include "krdll/description/values/Basic_Val_Type.h"

#include <cstdint>

// A 16-bit value of a command buffer, high byte and low byte wherever the
// item layout puts them.
class Word_Field : public Basic_Val_Type<std::uint32_t> {
public:
  Word_Field(std::uint32_t* variable, std::uint8_t* high, std::uint8_t* low)
      : Basic_Val_Type<std::uint32_t>(variable), high_(high), low_(low) {}

  // Stores the value as any typed value does, then writes its two bytes.
  bool set(const std::uint32_t& value) override;
  std::uint32_t* get(bool* valid) override;

private:
  std::uint8_t* high_;
  std::uint8_t* low_;
};
