/*
 * Parses six numeric attributes, writes them into a fixed-size scan item and names both the sent
 * fields and the reply fields as values. The parsed variables are the source for write_item, while
 * the values work on the buffer bytes.
 */
#include "krdll/description/commands/Cmd_Dcm_Scan.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/commands/Word_Field.h"
#include "krdll/api/board_protocol.h"

#include <cstring>
#include <memory>
#include <utility>

Cmd::Attribute Cmd_Dcm_Scan::parse_kind_attribute(const char* name, const char* value) {
  // Pairs each attribute name with the member it fills, so a further numeric attribute needs one
  // more entry here besides its item byte.
  const std::pair<const char*, std::uint32_t*> fields[] = {
      {"dcm", &dcm_},        {"min", &min_}, {"max", &max_}, {"ch", &ch_}, {"pattern_mask", &pattern_mask_},
      {"pattern", &pattern_}};
  for (const auto& [field_name, field] : fields) {
    if (std::strcmp(name, field_name) == 0) {
      *field = static_cast<std::uint32_t>(c_strtol(value));
      return Attribute::accepted;
    }
  }
  return Attribute::unknown;
}

bool Cmd_Dcm_Scan::finish_attributes() {
  tx_size_ = ITEM_SIZE_DCM_SCAN;
  rx_size_ = ITEM_RETURN_SIZE_DCM_SCAN;
  return true;
}

void Cmd_Dcm_Scan::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_DCM_SCAN;
  // These four are held in 32 bits but travel in one byte each, so just the low 8 bits arrive.
  tx_[ITEM_INDEX_DCM_SCAN_DCM] = static_cast<std::uint8_t>(dcm_);
  tx_[ITEM_INDEX_DCM_SCAN_MIN] = static_cast<std::uint8_t>(min_);
  tx_[ITEM_INDEX_DCM_SCAN_MAX] = static_cast<std::uint8_t>(max_);
  tx_[ITEM_INDEX_DCM_SCAN_CH] = static_cast<std::uint8_t>(ch_);
  // The low byte's index comes first: a mask of 0x12F0 puts 0xF0 at the 07_00 index and 0x12 at
  // the 15_08 index.
  kr::put_field(tx_, {ITEM_INDEX_DCM_SCAN_PATTERN_MASK_07_00, ITEM_INDEX_DCM_SCAN_PATTERN_MASK_15_08}, pattern_mask_);
  kr::put_field(tx_, {ITEM_INDEX_DCM_SCAN_PATTERN_07_00, ITEM_INDEX_DCM_SCAN_PATTERN_15_08}, pattern_);
}

void Cmd_Dcm_Scan::create_values() {
  add_byte_value("dcm", tx_ + ITEM_INDEX_DCM_SCAN_DCM);
  add_byte_value("min", tx_ + ITEM_INDEX_DCM_SCAN_MIN);
  add_byte_value("max", tx_ + ITEM_INDEX_DCM_SCAN_MAX);
  add_byte_value("ch", tx_ + ITEM_INDEX_DCM_SCAN_CH);
  // Word_Field takes the high byte's address first, the reverse of the index lists in write_item.
  add_value("pattern_mask", std::make_unique<Word_Field>(&pattern_mask_, tx_ + ITEM_INDEX_DCM_SCAN_PATTERN_MASK_15_08,
                                                         tx_ + ITEM_INDEX_DCM_SCAN_PATTERN_MASK_07_00));
  add_value("pattern", std::make_unique<Word_Field>(&pattern_, tx_ + ITEM_INDEX_DCM_SCAN_PATTERN_15_08,
                                                    tx_ + ITEM_INDEX_DCM_SCAN_PATTERN_07_00));
  // From here on the values lie in the reply buffer.
  add_value("ret_val_max_count",
            std::make_unique<Word_Field>(&max_count_, rx_ + ITEM_RETURN_INDEX_DCM_SCAN_MAX_COUNT_15_08,
                                         rx_ + ITEM_RETURN_INDEX_DCM_SCAN_MAX_COUNT_07_00));
  add_byte_value("ret_val_shift", rx_ + ITEM_RETURN_INDEX_DCM_SCAN_MAX_COUNT_SHIFT);
  add_byte_value("ret_val_ret", rx_ + ITEM_RETURN_INDEX_DCM_SCAN_MAX_COUNT_RET);
}

void Cmd_Dcm_Scan::dump_kind(std::ostream&) const {}
