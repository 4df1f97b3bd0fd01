#pragma once

#include "krdll/description/values/Basic_Val_Type.h"

#include <cstdint>

class Root;

// The port of the clock line of an SPI set, from the pin table; PIN_PORT_ID_MAX
// (5) when the table has no clock line for that set.
std::uint8_t fast_spi_port_of_set(Root* root, unsigned char spi_set_id);

// The SPI set of a fast-SPI block as a value ("spi_set_id"): choosing another
// set moves the packet's port byte to that set's clock line.
class Fast_Spi_Port_Id : public Basic_Val_Type<unsigned char> {
public:
  Fast_Spi_Port_Id(unsigned char* spi_set_id, std::uint8_t* port_byte, Root* root)
      : Basic_Val_Type<unsigned char>(spi_set_id), port_byte_(port_byte), root_(root) {}

  bool set(const unsigned char& value) override;

private:
  std::uint8_t* port_byte_;
  Root* root_;
};
