/*
 * Gives Cmd_Pin the level attribute and its item id, reducing the parsed number to one bit.
 */
#include "krdll/description/commands/Cmd_Drv.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/api/cmd_seq_def.h"

Cmd_Drv::Cmd_Drv(Root* root) : Cmd_Pin(root, "level", ITEM_ID_PIN_SET) {}

Cmd::Attribute Cmd_Drv::parse_level(const char* value) {
  level_ = static_cast<unsigned char>(c_strtol(value)) == 1 ? 1 : 0;
  return Attribute::accepted;
}
