#pragma once

#include "boardlib/include/script_def.h"

#include <ostream>

// The names of the script enumerations as the debug log writes them.
std::ostream& operator<<(std::ostream& out, Script_Capture_Stage value);
std::ostream& operator<<(std::ostream& out, Script_Device_Type value);
