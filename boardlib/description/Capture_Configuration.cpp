/*
 * Answers a lookup with null whatever the name, so callers must handle null.
 */
#include "boardlib/description/Capture_Configuration.h"

Base_Val_Type* Capture_Configuration::find_value(const std::string&) { return nullptr; }
