/*
 * Leaves the item header to its Spi_Item and reserves room behind it for the data bytes, which
 * views or a raw_data child fill.
 */
#include "krdll/description/commands/Cmd_Wr.h"

#include "krdll/api/cmd_seq_def.h"

Cmd::Attribute Cmd_Wr::parse_kind_attribute(const char* name, const char* value) {
  return item_.parse(*this, name, value);
}

bool Cmd_Wr::finish_attributes() {
  // The data is sent, not received, so it enlarges the transmit item.
  tx_size_ = ITEM_SIZE_SPI_HEADER + item_.data_size();
  rx_size_ = 0;
  return true;
}

void Cmd_Wr::write_item() { item_.write(tx_, ITEM_ID_SPI_WR); }

void Cmd_Wr::create_values() {
  add_byte_value("mode", tx_ + ITEM_INDEX_SPI_MODE);
  add_byte_value("num_bits", tx_ + ITEM_INDEX_SPI_BITS);
}

void Cmd_Wr::dump_kind(std::ostream& out) const {
  item_.dump(out, tx_);
  out << '\n';
  dump_children(out);
}
