/*
 * Keeps a one-item packet, patches the register number into it and decodes the two-byte reply.
 */
#include "krdll/description/sequences/Seq_Port_Fpga_Read.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"

Seq_Port_Fpga_Read::Seq_Port_Fpga_Read()
    : Seq_Debug_Read({CMD_ID_SEQ, 0, 0, 1, 0, ITEM_SIZE_PORT_FPGA_GET_OPTIONS, ITEM_ID_PORT_FPGA_GET_OPTIONS, 0}) {}

void Seq_Port_Fpga_Read::set_address(std::uint32_t address) {
  // Only the low 8 bits of the address are sent.
  tx_[CMD_SIZE_SEQ + ITEM_INDEX_PORT_FPGA_GET_OPTIONS_OPTION] = static_cast<std::uint8_t>(address);
}

std::uint32_t Seq_Port_Fpga_Read::decode(const std::uint8_t* reply) const {
  // A reply of 12 34 gives 0x1234.
  return static_cast<std::uint32_t>(reply[0]) << 8 | reply[1];
}
