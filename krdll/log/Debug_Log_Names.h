#pragma once

#include "krdll/api/krdll_defs.h"

#include <ostream>

// The names of the library's public enumerations, as every unit logs them.
// A value without a name writes its enumeration's fallback text.
std::ostream& operator<<(std::ostream& out, Kr_Return value);
std::ostream& operator<<(std::ostream& out, KrDataFormat value);
std::ostream& operator<<(std::ostream& out, Kr_Dut_Eeprom_Type value);
std::ostream& operator<<(std::ostream& out, Kr_Dac_Cmd value);
std::ostream& operator<<(std::ostream& out, KrRegisterControl value);
std::ostream& operator<<(std::ostream& out, KrNumValueType value);
std::ostream& operator<<(std::ostream& out, KrBitSize value);
std::ostream& operator<<(std::ostream& out, KrRegisterType value);
std::ostream& operator<<(std::ostream& out, KrRegisterAction value);
std::ostream& operator<<(std::ostream& out, Kr_Hw_Change_Id value);
std::ostream& operator<<(std::ostream& out, Kr_Mesage_Box_Id value);
std::ostream& operator<<(std::ostream& out, Kr_Dll_Event_Id value);
std::ostream& operator<<(std::ostream& out, Kr_Debug_Access_Method value);
std::ostream& operator<<(std::ostream& out, Kr_Debug_Module value);
