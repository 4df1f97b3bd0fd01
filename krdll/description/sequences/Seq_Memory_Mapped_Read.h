#pragma once

#include "krdll/description/sequences/Seq_Debug_Read.h"

// Reads a 32-bit word of the controller's memory-mapped space (flag 0) or its
// special-function registers (flag 1).
class Seq_Memory_Mapped_Read : public Seq_Debug_Read {
public:
  Seq_Memory_Mapped_Read();

  int rx_size() const override { return 4; }
  void set_address(std::uint32_t address) override { set_address(0, address); }
  virtual void set_address(std::uint8_t sfr, std::uint32_t address);
  std::uint32_t decode(const std::uint8_t* reply) const override;
};
