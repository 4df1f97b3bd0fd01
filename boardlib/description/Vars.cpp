/*
 * Answers a variable lookup with null for any name, so callers must check.
 */
#include "boardlib/description/Vars.h"

Base_Val_Type* Vars::find_value(const std::string&) { return nullptr; }
