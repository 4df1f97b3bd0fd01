/*
 * Rejects a combo box by its item count alone, without reading its lists: 65535 items pass, 65536
 * are logged and refused, and other control types pass unexamined.
 */
#include "krdll/scripts/Script_Gui_Lists.h"

#include "krdll/log/Debug_Log.h"
#include "krdll/scripts/Script_Input_Check.h"

bool Script_Gui_Lists::plausible(const char* function, const KrControlDefinition& def, const char* argument) {
  if (def.Type != KrComboBox || def.ComboBox.ItemCount <= Script_Input_Check::max_count)
    return true;
  Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT)
      << function << ": " << argument << "->ComboBox.ItemCount out of range\n";
  return false;
}
