/*
 * Packs an address, a 32-bit register value and the sfr flag into a fixed-size item. The same
 * fields are then exposed as named values over the transmit bytes, and no value refers to a reply.
 */
#include "krdll/description/commands/Cmd_Mm_Wr.h"

#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/values/C_Number.h"
#include "krdll/description/commands/Dword_Field.h"
#include "krdll/api/board_protocol.h"

#include <cstring>
#include <memory>

Cmd::Attribute Cmd_Mm_Wr::parse_kind_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "addr") == 0)
    addr_ = static_cast<std::uint32_t>(c_strtol(value));
  else if (std::strcmp(name, "reg_val") == 0)
    reg_val_ = static_cast<std::uint32_t>(c_strtol(value));
  else if (std::strcmp(name, "sfr") == 0)
    sfr_ = flag_attribute(value) ? 1 : 0;
  else
    return Attribute::unknown;
  return Attribute::accepted;
}

bool Cmd_Mm_Wr::finish_attributes() {
  // Covers the flag, the address and the data word; the size does not depend on the attributes.
  tx_size_ = ITEM_SIZE_MM_WR;
  return true;
}

void Cmd_Mm_Wr::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_MM_WR;
  tx_[ITEM_INDEX_MM_SFR] = sfr_;
  kr::put_field(
      tx_, {ITEM_INDEX_MM_ADDR_07_00, ITEM_INDEX_MM_ADDR_15_08, ITEM_INDEX_MM_ADDR_23_16, ITEM_INDEX_MM_ADDR_31_24},
      addr_);
  // Low byte first, as for the address: 0xA1B2C3D4 puts 0xD4 at the 07_00 index and 0xA1 at the
  // 31_24 index.
  kr::put_field(tx_,
                {ITEM_INDEX_MM_WR_DATA_07_00, ITEM_INDEX_MM_WR_DATA_15_08, ITEM_INDEX_MM_WR_DATA_23_16,
                 ITEM_INDEX_MM_WR_DATA_31_24},
                reg_val_);
}

void Cmd_Mm_Wr::create_values() {
  add_byte_value("sfr", tx_ + ITEM_INDEX_MM_SFR);
  add_value("addr",
            std::make_unique<Dword_Field>(&addr_, tx_ + ITEM_INDEX_MM_ADDR_31_24, tx_ + ITEM_INDEX_MM_ADDR_23_16,
                                          tx_ + ITEM_INDEX_MM_ADDR_15_08, tx_ + ITEM_INDEX_MM_ADDR_07_00));
  // Setting this value rewrites the four data bytes in place, so a changed register value needs no
  // new call of write_item.
  add_value("reg_val", std::make_unique<Dword_Field>(
                           &reg_val_, tx_ + ITEM_INDEX_MM_WR_DATA_31_24, tx_ + ITEM_INDEX_MM_WR_DATA_23_16,
                           tx_ + ITEM_INDEX_MM_WR_DATA_15_08, tx_ + ITEM_INDEX_MM_WR_DATA_07_00));
}

void Cmd_Mm_Wr::dump_kind(std::ostream& out) const {
  out << "addr:" << addr_ << " reg_val:" << reg_val_ << " sfr:" << int(sfr_);
}
