/*
 * Derives the port from the set's clock line and keeps the packet's port byte in step with the
 * chosen SPI set. The byte is written through a pointer into the block's packet, so that buffer
 * must not be reallocated while this value is in use.
 */
#include "krdll/description/sequences/Fast_Spi_Port_Id.h"

#include "krdll/description/board/Pin_Lines.h"
#include "krdll/description/board/Pins.h"
#include "krdll/description/tree/Root.h"
#include "krdll/api/pin_def.h"

std::uint8_t fast_spi_port_of_set(Root* root, unsigned char spi_set_id) {
  const Line* clock = root->pins()->line_at(pin_slot_index(PIN_SPI_SCLK, spi_set_id));
  return static_cast<std::uint8_t>(clock ? clock->port_id() : PIN_PORT_ID_MAX);
}

bool Fast_Spi_Port_Id::set(const unsigned char& value) {
  Basic_Val_Type<unsigned char>::set(value);
  *port_byte_ = fast_spi_port_of_set(root_, value);
  return true;
}
