#pragma once

#include "krdll/description/sequences/Seq_Debug_Write.h"

// Writes a 32-bit word of the controller's memory-mapped space (flag 0) or its
// special-function registers (flag 1).
class Seq_Memory_Mapped_Write : public Seq_Debug_Write {
public:
  Seq_Memory_Mapped_Write();

  void set(std::uint32_t address, std::uint32_t value) override { set_address_data(0, address, value); }
  virtual void set_address_data(std::uint8_t sfr, std::uint32_t address, std::uint32_t value);
};
