/*
 * Leaves attributes, item bytes and their dump text to its Spi_Item, and lists the views after it.
 */
#include "krdll/description/commands/Cmd_Rd.h"

#include "krdll/api/cmd_seq_def.h"

Cmd::Attribute Cmd_Rd::parse_kind_attribute(const char* name, const char* value) {
  return item_.parse(*this, name, value);
}

bool Cmd_Rd::finish_attributes() {
  tx_size_ = ITEM_SIZE_SPI_RD;
  // The transmit item has a fixed size; the data size counts towards the reply alone.
  rx_size_ = item_.data_size();
  return true;
}

void Cmd_Rd::write_item() { item_.write(tx_, ITEM_ID_SPI_RD); }

void Cmd_Rd::create_values() {
  add_byte_value("mode", tx_ + ITEM_INDEX_SPI_MODE);
  add_byte_value("num_bits", tx_ + ITEM_INDEX_SPI_BITS);
}

void Cmd_Rd::dump_kind(std::ostream& out) const {
  item_.dump(out, tx_);
  out << '\n';
  dump_children(out);
}
