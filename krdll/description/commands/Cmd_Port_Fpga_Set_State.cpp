/*
 * Carries one state byte from the description into a fixed-size item and exposes that byte as a
 * named value.
 */
#include "krdll/description/commands/Cmd_Port_Fpga_Set_State.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/api/cmd_seq_def.h"

#include <cstring>

Cmd::Attribute Cmd_Port_Fpga_Set_State::parse_kind_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "state") != 0)
    return Attribute::unknown;
  // No range is tested here; the number is cut to its low 8 bits, which is what the item can hold.
  state_ = static_cast<unsigned char>(c_strtol(value));
  return Attribute::accepted;
}

bool Cmd_Port_Fpga_Set_State::finish_attributes() {
  tx_size_ = ITEM_SIZE_PORT_FPGA_SET_STATE;
  return true;
}

void Cmd_Port_Fpga_Set_State::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_PORT_FPGA_SET_STATE;
  tx_[ITEM_INDEX_PORT_FPGA_SET_STATE_STATE] = state_;
}

void Cmd_Port_Fpga_Set_State::create_values() { add_byte_value("state", tx_ + ITEM_INDEX_PORT_FPGA_SET_STATE_STATE); }

void Cmd_Port_Fpga_Set_State::dump_kind(std::ostream& out) const { out << "state:" << int(state_); }
