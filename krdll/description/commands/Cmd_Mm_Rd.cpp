/*
 * Reads a 32-bit word: the attributes become a fixed-size item with the sfr flag and four address
 * bytes, and the four reply bytes are exposed as ret_val.
 */
#include "krdll/description/commands/Cmd_Mm_Rd.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/values/C_Number.h"
#include "krdll/description/commands/Dword_Field.h"
#include "krdll/api/board_protocol.h"

#include <cstring>
#include <memory>

Cmd::Attribute Cmd_Mm_Rd::parse_kind_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "addr") == 0)
    addr_ = static_cast<std::uint32_t>(c_strtol(value));
  else if (std::strcmp(name, "sfr") == 0)
    sfr_ = flag_attribute(value) ? 1 : 0;
  else
    return Attribute::unknown;
  return Attribute::accepted;
}

bool Cmd_Mm_Rd::finish_attributes() {
  tx_size_ = ITEM_SIZE_MM_RD;
  rx_size_ = ITEM_RETURN_SIZE_MM_RD;
  return true;
}

void Cmd_Mm_Rd::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_MM_RD;
  tx_[ITEM_INDEX_MM_SFR] = sfr_;
  // The indices run from the low byte up: address 0x12345678 puts 0x78 at the 07_00 index and 0x12
  // at the 31_24 index.
  kr::put_field(
      tx_, {ITEM_INDEX_MM_ADDR_07_00, ITEM_INDEX_MM_ADDR_15_08, ITEM_INDEX_MM_ADDR_23_16, ITEM_INDEX_MM_ADDR_31_24},
      addr_);
}

void Cmd_Mm_Rd::create_values() {
  add_byte_value("sfr", tx_ + ITEM_INDEX_MM_SFR);
  // Dword_Field expects the high byte's address first, the reverse of the list in write_item;
  // mixing up the two orders would reverse the number's bytes.
  add_value("addr",
            std::make_unique<Dword_Field>(&addr_, tx_ + ITEM_INDEX_MM_ADDR_31_24, tx_ + ITEM_INDEX_MM_ADDR_23_16,
                                          tx_ + ITEM_INDEX_MM_ADDR_15_08, tx_ + ITEM_INDEX_MM_ADDR_07_00));
  // Lies in rx_, so get builds the word from the reply bytes present at that moment.
  add_value("ret_val", std::make_unique<Dword_Field>(&ret_val_, rx_ + ITEM_RETURN_INDEX_MM_RD_DATA_31_24,
                                                     rx_ + ITEM_RETURN_INDEX_MM_RD_DATA_23_16,
                                                     rx_ + ITEM_RETURN_INDEX_MM_RD_DATA_15_08,
                                                     rx_ + ITEM_RETURN_INDEX_MM_RD_DATA_07_00));
}

void Cmd_Mm_Rd::dump_kind(std::ostream& out) const { out << "addr:" << addr_ << " sfr:" << int(sfr_); }
