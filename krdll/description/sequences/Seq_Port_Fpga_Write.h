#pragma once

#include "krdll/description/sequences/Seq_Debug_Write.h"

// Writes a 16-bit register behind the FPGA port, high byte first; the
// register is the item's option byte.
class Seq_Port_Fpga_Write : public Seq_Debug_Write {
public:
  Seq_Port_Fpga_Write();

  void set(std::uint32_t address, std::uint32_t value) override;
};
