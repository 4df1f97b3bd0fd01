#pragma once

#include "krdll/api/script_def.h"

#include <ostream>

// The names of the script enumerations as the debug log writes them.
// "INTERFACE_RET_OK" … "INTERFACE_RET_ERROR_FATAL"; "UNKNOWN RET" for any other value.
std::ostream& operator<<(std::ostream& out, Interface_Ret value);
std::ostream& operator<<(std::ostream& out, Script_Capture_Stage value);
std::ostream& operator<<(std::ostream& out, Script_Device_Type value);
