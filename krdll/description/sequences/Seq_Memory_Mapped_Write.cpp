/*
 * Keeps a one-item write packet whose flag, address and value are overwritten before each send.
 */
#include "krdll/description/sequences/Seq_Memory_Mapped_Write.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"

namespace {
constexpr int item = CMD_SIZE_SEQ;
}

// The nine zeros reserve one flag byte, four address bytes and four value bytes.
Seq_Memory_Mapped_Write::Seq_Memory_Mapped_Write()
    : Seq_Debug_Write({CMD_ID_SEQ, 0, 0, 1, 0, ITEM_SIZE_MM_WR, ITEM_ID_MM_WR, 0, 0, 0, 0, 0, 0, 0, 0, 0}) {}

void Seq_Memory_Mapped_Write::set_address_data(std::uint8_t sfr, std::uint32_t address, std::uint32_t value) {
  tx_[item + ITEM_INDEX_MM_SFR] = sfr;
  put_little_endian(item + ITEM_INDEX_MM_ADDR_07_00, 4, address);
  put_little_endian(item + ITEM_INDEX_MM_WR_DATA_07_00, 4, value);
}
