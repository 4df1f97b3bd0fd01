#pragma once

#include "krdll/description/sequences/Seq_Debug_Read.h"

// Reads a 16-bit register behind the FPGA port; the register is the item's
// option byte and the answer comes high byte first.
class Seq_Port_Fpga_Read : public Seq_Debug_Read {
public:
  Seq_Port_Fpga_Read();

  int rx_size() const override { return 2; }
  void set_address(std::uint32_t address) override;
  std::uint32_t decode(const std::uint8_t* reply) const override;
};
