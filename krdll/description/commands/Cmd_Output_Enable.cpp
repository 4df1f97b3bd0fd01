/*
 * Gives Cmd_Pin the state attribute and its item id, and refuses a state above 1 because the item
 * has a single bit for it.
 */
#include "krdll/description/commands/Cmd_Output_Enable.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/cmd_seq_def.h"

Cmd_Output_Enable::Cmd_Output_Enable(Root* root) : Cmd_Pin(root, "state", ITEM_ID_PIN_OUTPUT_ENABLE) {}

Cmd::Attribute Cmd_Output_Enable::parse_level(const char* value) {
  level_ = static_cast<unsigned char>(c_strtol(value));
  if (level_ > 1) {
    xml_log() << *this << "state out of range:" << int(level_) << '\n';
    return Attribute::refused;
  }
  return Attribute::accepted;
}
