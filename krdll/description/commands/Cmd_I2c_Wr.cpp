/*
 * Leaves attributes, item bytes and their dump text to its I2c_Item, and adds the buffer sizes and
 * two named header values.
 */
#include "krdll/description/commands/Cmd_I2c_Wr.h"

#include "krdll/api/cmd_seq_def.h"

Cmd::Attribute Cmd_I2c_Wr::parse_kind_attribute(const char* name, const char* value) {
  return item_.parse(name, value);
}

bool Cmd_I2c_Wr::finish_attributes() {
  // The payload travels behind the header, so the item grows with the data size.
  tx_size_ = ITEM_SIZE_I2C_HEADER + item_.data_size();
  rx_size_ = 0;
  return item_.check(*this);
}

void Cmd_I2c_Wr::write_item() { item_.write(tx_, ITEM_ID_I2C_WR); }

void Cmd_I2c_Wr::create_values() {
  add_byte_value("dev_addr", tx_ + ITEM_INDEX_I2C_ADDR);
  add_byte_value("num_bytes", tx_ + ITEM_INDEX_I2C_NUM_BYTES);
}

void Cmd_I2c_Wr::dump_kind(std::ostream& out) const {
  item_.dump(out);
  out << '\n';
  dump_children(out);
}
