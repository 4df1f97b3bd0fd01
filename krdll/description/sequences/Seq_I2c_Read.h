#pragma once

#include "krdll/description/sequences/Seq_Debug_Read.h"

// Reads a register of an I2C device: an I2C write of the register address,
// then an I2C read of the data, both to the same device. Address and data
// travel least significant byte first.
class Seq_I2c_Read : public Seq_Debug_Read {
public:
  // Widths in bits; a value has 32 bits, so each takes at most 4 bytes.
  Seq_I2c_Read(unsigned address_width, unsigned data_width);

  int rx_size() const override { return data_bytes_; }
  // The address as the device address, register 0.
  void set_address(std::uint32_t address) override { set_address(address, 0); }
  virtual void set_address(std::uint32_t device, std::uint32_t address);
  std::uint32_t decode(const std::uint8_t* reply) const override;

private:
  int address_bytes_;
  int data_bytes_;
};
