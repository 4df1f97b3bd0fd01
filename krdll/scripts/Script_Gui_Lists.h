#pragma once

#include "krdll/api/krdll_defs.h"

// A combo box's item count is trusted to say how long its lists are; a count
// beyond what any control shows is taken for an uninitialised definition.
class Script_Gui_Lists {
public:
  // False (logged as "<function>: <argument>->ComboBox.ItemCount out of
  // range") for a combo box with more than 65535 items; true for any other
  // definition.
  static bool plausible(const char* function, const KrControlDefinition& def, const char* argument);
};
