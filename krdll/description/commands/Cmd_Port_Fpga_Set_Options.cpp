/*
 * Sends an option flag and two data bytes in a fixed-size item, then exposes the three bytes as
 * named values.
 */
#include "krdll/description/commands/Cmd_Port_Fpga_Set_Options.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/api/cmd_seq_def.h"

#include <cstring>

Cmd::Attribute Cmd_Port_Fpga_Set_Options::parse_kind_attribute(const char* name, const char* value) {
  // The option is read from its first character, so "0x1" gives 0, whereas data0 and data1 go
  // through c_strtol and are cut to 8 bits.
  if (std::strcmp(name, "option") == 0)
    option_ = value[0] == '1' ? 1 : 0;
  else if (std::strcmp(name, "data0") == 0)
    data0_ = static_cast<unsigned char>(c_strtol(value));
  else if (std::strcmp(name, "data1") == 0)
    data1_ = static_cast<unsigned char>(c_strtol(value));
  else
    return Attribute::unknown;
  return Attribute::accepted;
}

bool Cmd_Port_Fpga_Set_Options::finish_attributes() {
  tx_size_ = ITEM_SIZE_PORT_FPGA_SET_OPTIONS;
  return true;
}

// Uses the parsed members; attributes the description left out are sent as 0.
void Cmd_Port_Fpga_Set_Options::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_PORT_FPGA_SET_OPTIONS;
  tx_[ITEM_INDEX_PORT_FPGA_SET_OPTIONS_OPTION] = option_;
  tx_[ITEM_INDEX_PORT_FPGA_SET_OPTIONS_DATA0] = data0_;
  tx_[ITEM_INDEX_PORT_FPGA_SET_OPTIONS_DATA1] = data1_;
}

// The values address the bytes written by write_item, not the members it copied them from.
void Cmd_Port_Fpga_Set_Options::create_values() {
  add_byte_value("option", tx_ + ITEM_INDEX_PORT_FPGA_SET_OPTIONS_OPTION);
  add_byte_value("data0", tx_ + ITEM_INDEX_PORT_FPGA_SET_OPTIONS_DATA0);
  add_byte_value("data1", tx_ + ITEM_INDEX_PORT_FPGA_SET_OPTIONS_DATA1);
}

void Cmd_Port_Fpga_Set_Options::dump_kind(std::ostream& out) const {
  out << "option:" << int(option_) << " data[0]:" << int(data0_) << " data[1]:" << int(data1_);
}
