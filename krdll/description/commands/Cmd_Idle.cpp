/*
 * Leaves attributes, item bytes and dump text to its Spi_Item, and adds a fixed transmit size and
 * named values for the mode and bit count bytes.
 */
#include "krdll/description/commands/Cmd_Idle.h"

#include "krdll/api/cmd_seq_def.h"

Cmd::Attribute Cmd_Idle::parse_kind_attribute(const char* name, const char* value) {
  return item_.parse(*this, name, value);
}

bool Cmd_Idle::finish_attributes() {
  tx_size_ = ITEM_SIZE_SPI_IDLE;
  return true;
}

void Cmd_Idle::write_item() { item_.write(tx_, ITEM_ID_SPI_IDLE); }

void Cmd_Idle::create_values() {
  add_byte_value("mode", tx_ + ITEM_INDEX_SPI_MODE);
  add_byte_value("num_bits", tx_ + ITEM_INDEX_SPI_BITS);
}

void Cmd_Idle::dump_kind(std::ostream& out) const { item_.dump(out, tx_); }
