/*
 * Turns the adv and sel attributes into a fixed-size item with one byte for each, and registers
 * both bytes as named values over the transmit buffer.
 */
#include "krdll/description/commands/Cmd_Dcm_Adv.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/api/cmd_seq_def.h"

#include <cstring>

Cmd::Attribute Cmd_Dcm_Adv::parse_kind_attribute(const char* name, const char* value) {
  // Both numbers are cut to their low 8 bits.
  if (std::strcmp(name, "adv") == 0)
    adv_ = static_cast<unsigned char>(c_strtol(value));
  else if (std::strcmp(name, "sel") == 0)
    sel_ = static_cast<unsigned char>(c_strtol(value));
  else
    return Attribute::unknown;
  return Attribute::accepted;
}

bool Cmd_Dcm_Adv::finish_attributes() {
  tx_size_ = ITEM_SIZE_DCM_ADV;
  return true;
}

void Cmd_Dcm_Adv::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_DCM_ADV;
  tx_[ITEM_INDEX_DCM_ADV_VAL] = adv_;
  tx_[ITEM_INDEX_DCM_ADV_SEL] = sel_;
}

// The values point into tx_, so it must be set before this runs.
void Cmd_Dcm_Adv::create_values() {
  add_byte_value("adv", tx_ + ITEM_INDEX_DCM_ADV_VAL);
  add_byte_value("sel", tx_ + ITEM_INDEX_DCM_ADV_SEL);
}

void Cmd_Dcm_Adv::dump_kind(std::ostream& out) const { out << "adv:" << int(adv_) << " sel:" << int(sel_); }
