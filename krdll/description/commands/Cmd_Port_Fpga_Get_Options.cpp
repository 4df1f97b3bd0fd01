/*
 * Sends one option byte and exposes the two reply bytes as a 16-bit ret_val.
 */
#include "krdll/description/commands/Cmd_Port_Fpga_Get_Options.h"

#include "krdll/description/commands/Word_Field.h"
#include "krdll/api/cmd_seq_def.h"

#include <cstring>
#include <memory>

Cmd::Attribute Cmd_Port_Fpga_Get_Options::parse_kind_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "option") != 0)
    return Attribute::unknown;
  // Just the first character counts, without number parsing: "1" and "10" give 1, while "0", "2"
  // and "0x1" give 0.
  option_ = value[0] == '1' ? 1 : 0;
  return Attribute::accepted;
}

bool Cmd_Port_Fpga_Get_Options::finish_attributes() {
  tx_size_ = ITEM_SIZE_PORT_FPGA_GET_OPTIONS;
  rx_size_ = ITEM_RETURN_SIZE_PORT_FPGA_GET_OPTIONS;
  return true;
}

void Cmd_Port_Fpga_Get_Options::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_PORT_FPGA_GET_OPTIONS;
  tx_[ITEM_INDEX_PORT_FPGA_GET_OPTIONS_OPTION] = option_;
}

void Cmd_Port_Fpga_Get_Options::create_values() {
  add_byte_value("option", tx_ + ITEM_INDEX_PORT_FPGA_GET_OPTIONS_OPTION);
  // The high byte's address comes first, so reply bytes 0x12 (15_08) and 0x34 (07_00) stand for
  // 0x1234.
  add_value("ret_val",
            std::make_unique<Word_Field>(&ret_val_, rx_ + ITEM_RETURN_INDEX_PORT_FPGA_GET_OPTIONS_JAVA_CODE_15_08,
                                         rx_ + ITEM_RETURN_INDEX_PORT_FPGA_GET_OPTIONS_JAVA_CODE_07_00));
}

void Cmd_Port_Fpga_Get_Options::dump_kind(std::ostream& out) const { out << "option:" << int(option_); }
