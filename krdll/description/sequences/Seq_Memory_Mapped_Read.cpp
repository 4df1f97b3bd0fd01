/*
 * Keeps a one-item read packet, patches the flag and address into it, and assembles the four reply
 * bytes into a word.
 */
#include "krdll/description/sequences/Seq_Memory_Mapped_Read.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"

namespace {
constexpr int item = CMD_SIZE_SEQ;
}

// The five zeros after the item id reserve the flag and the four address bytes.
Seq_Memory_Mapped_Read::Seq_Memory_Mapped_Read()
    : Seq_Debug_Read({CMD_ID_SEQ, 0, 0, 1, 0, ITEM_SIZE_MM_RD, ITEM_ID_MM_RD, 0, 0, 0, 0, 0}) {}

void Seq_Memory_Mapped_Read::set_address(std::uint8_t sfr, std::uint32_t address) {
  tx_[item + ITEM_INDEX_MM_SFR] = sfr;
  put_little_endian(item + ITEM_INDEX_MM_ADDR_07_00, 4, address);
}

std::uint32_t Seq_Memory_Mapped_Read::decode(const std::uint8_t* reply) const {
  // Low byte first: 78 56 34 12 gives 0x12345678.
  return static_cast<std::uint32_t>(reply[0]) | static_cast<std::uint32_t>(reply[1]) << 8 |
         static_cast<std::uint32_t>(reply[2]) << 16 | static_cast<std::uint32_t>(reply[3]) << 24;
}
