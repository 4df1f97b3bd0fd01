/*
 * Keeps a one-item packet and overwrites its option byte and two value bytes for each write.
 */
#include "krdll/description/sequences/Seq_Port_Fpga_Write.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"

namespace {
constexpr int item = CMD_SIZE_SEQ;
}

Seq_Port_Fpga_Write::Seq_Port_Fpga_Write()
    : Seq_Debug_Write(
          {CMD_ID_SEQ, 0, 0, 1, 0, ITEM_SIZE_PORT_FPGA_SET_OPTIONS, ITEM_ID_PORT_FPGA_SET_OPTIONS, 0, 0, 0}) {}

// Only the low 8 bits of the address and the low 16 of the value are sent: 0x1234 goes out as 12,
// then 34.
void Seq_Port_Fpga_Write::set(std::uint32_t address, std::uint32_t value) {
  tx_[item + ITEM_INDEX_PORT_FPGA_SET_OPTIONS_OPTION] = static_cast<std::uint8_t>(address);
  tx_[item + ITEM_INDEX_PORT_FPGA_SET_OPTIONS_JAVA_CODE_15_08] = static_cast<std::uint8_t>(value >> 8);
  tx_[item + ITEM_INDEX_PORT_FPGA_SET_OPTIONS_JAVA_CODE_07_00] = static_cast<std::uint8_t>(value);
}
