/*
 * Sends a delay as a 16-bit field and exposes it as the value ms.
 */
#include "krdll/description/commands/Cmd_Wait.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/commands/Word_Field.h"
#include "krdll/api/board_protocol.h"

#include <cstring>
#include <memory>

Cmd::Attribute Cmd_Wait::parse_kind_attribute(const char* name, const char* value) {
  if (std::strcmp(name, "ms") != 0)
    return Attribute::unknown;
  ms_ = static_cast<std::uint32_t>(c_strtol(value));
  return Attribute::accepted;
}

bool Cmd_Wait::finish_attributes() {
  tx_size_ = ITEM_SIZE_WAIT;
  return true;
}

void Cmd_Wait::write_item() {
  tx_[ITEM_INDEX_ID] = ITEM_ID_WAIT;
  // The low byte's index comes first: 1000 ms is 0x03E8, so 0xE8 goes to the 07_00 index and 0x03
  // to the 15_08 index.
  kr::put_field(tx_, {ITEM_INDEX_WAIT_MS_07_00, ITEM_INDEX_WAIT_MS_15_08}, ms_);
}

void Cmd_Wait::create_values() {
  add_value("ms", std::make_unique<Word_Field>(&ms_, tx_ + ITEM_INDEX_WAIT_MS_15_08, tx_ + ITEM_INDEX_WAIT_MS_07_00));
}

void Cmd_Wait::dump_kind(std::ostream& out) const { out << "delay in ms:" << ms_; }
