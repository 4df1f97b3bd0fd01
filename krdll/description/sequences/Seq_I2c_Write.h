#pragma once

#include "krdll/description/sequences/Seq_Debug_Write.h"

// Writes a register of an I2C device in one I2C write: the register address,
// then the data, each least significant byte first.
class Seq_I2c_Write : public Seq_Debug_Write {
public:
  // Widths in bits; a value has 32 bits, so each takes at most 4 bytes.
  Seq_I2c_Write(unsigned address_width, unsigned data_width);

  // The address as the device address, register 0.
  void set(std::uint32_t address, std::uint32_t value) override { set_address_data(address, 0, value); }
  virtual void set_address_data(std::uint32_t device, std::uint32_t address, std::uint32_t value);

private:
  int address_bytes_;
  int data_bytes_;
};
