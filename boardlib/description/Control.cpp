#include "boardlib/description/Control.h"

// Gives null for any name, so code that resolves a reference through this base must test the
// result.
Base_Val_Type* Control::find_value(const std::string&) { return nullptr; }
