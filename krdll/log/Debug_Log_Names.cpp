/*
 * Writes enumeration values as their names, so that a log shows KrFloat where a plain insertion
 * would show a number. Nearly all operators hand write_name the value, the number their
 * enumeration starts at and the names in numeric order; debug modules instead use the log's own
 * table. No operator rejects a value: one outside its list prints a fallback text, which the
 * record dumps rely on for fields that hold something unexpected.
 */
#include "krdll/log/Debug_Log_Names.h"

#include "krdll/log/Debug_Log.h"

#include <initializer_list>

namespace {

// Names of consecutive values from first; anything else is the fallback.
std::ostream& write_name(std::ostream& out, long long value, long long first, std::initializer_list<const char*> names,
                         const char* fallback) {
  // The distance from first is the position in the list, so names must have no gaps and follow the
  // enumerators' order. With first 0x1000000, the value 0x1000002 gives index 2, the third name. A
  // zeroed field gives a negative index and so the fallback, which is why both ends are tested.
  const long long index = value - first;
  if (index >= 0 && index < static_cast<long long>(names.size()))
    return out << names.begin()[index];
  return out << fallback;
}

// First value of the enumerations that do not start at 0. Passing the wrong start would shift each
// name or turn all of them into the fallback.
constexpr long long base = 0x1000000;

} // namespace

std::ostream& operator<<(std::ostream& out, Kr_Return value) {
  return write_name(out, value, 0, {"KR_RETURN_OK", "KR_RETURN_ERROR_NON_FATAL", "KR_RETURN_ERROR"}, "UNKNOWN RETURN");
}

std::ostream& operator<<(std::ostream& out, KrDataFormat value) {
  return write_name(out, value, base, {"KrBinaryFormat", "KrOffsetBinaryFormat", "KrTwosComplementFormat"},
                    "UNKNOWN DATA FORMAT");
}

std::ostream& operator<<(std::ostream& out, Kr_Dut_Eeprom_Type value) {
  return write_name(out, value, 0, {"KR_DUT_EEPROM_STANDARD", "KR_DUT_EEPROM_FMC"}, "UNKNOWN TYPE");
}

std::ostream& operator<<(std::ostream& out, Kr_Dac_Cmd value) {
  return write_name(out, value, 0,
                    {"KR_DAC_CMD_DOWNLOAD_DATA", "KR_DAC_CMD_START_SOURCING", "KR_DAC_CMD_STOP_SOURCING"},
                    "UNKNOWN DAC CMD");
}

std::ostream& operator<<(std::ostream& out, KrRegisterControl value) {
  return write_name(out, value, base,
                    {"KrNumericEdit", "KrSpinEdit", "KrComboBox", "KrButton", "KrText", "KrCheckbox", "KrRadioButton",
                     "KrSlider", "KrLevel1Register"},
                    "UNKNOWN REGISTER TYPE");
}

std::ostream& operator<<(std::ostream& out, KrNumValueType value) {
  return write_name(out, value, base, {"KrHex", "KrInteger", "KrFloat"}, "UNKNOWN NUM VALUE");
}

std::ostream& operator<<(std::ostream& out, KrBitSize value) {
  return write_name(out, value, base, {"KR_BIT_SIZE_8", "KR_BIT_SIZE_16"}, "UNKNOWN BIT SIZE");
}

std::ostream& operator<<(std::ostream& out, KrRegisterType value) {
  return write_name(out, value, base,
                    {"KR_REGISTER_TYPE_READ_ONLY", "KR_REGISTER_TYPE_READ_WRITE", "KR_REGISTER_TYPE_WRITE_ONLY"},
                    "UNKNOWN REGISTER TYPE");
}

std::ostream& operator<<(std::ostream& out, KrRegisterAction value) {
  return write_name(out, value, base, {"KR_REGISTER_ACTION_READ", "KR_REGISTER_ACTION_WRITE"},
                    "UNKNOWN REGISTER ACTION");
}

std::ostream& operator<<(std::ostream& out, Kr_Hw_Change_Id value) {
  return write_name(out, value, base,
                    {"KR_HW_CHANGE_BOARD_DISCONNECT", "KR_HW_CHANGE_BOARD_CONNECT", "KR_HW_CHANGE_DUT_DISCONNECT",
                     "KR_HW_CHANGE_DUT_CONNECT", "KR_HW_CHANGE_POWER_ON", "KR_HW_CHANGE_POWER_OFF"},
                    "UNKNOWN CHANGE ID");
}

std::ostream& operator<<(std::ostream& out, Kr_Mesage_Box_Id value) {
  return write_name(
      out, value, base,
      {"KR_MESSAGE_BOX_WARNING", "KR_MESSAGE_BOX_ERROR", "KR_MESSAGE_BOX_INFORMATION", "KR_MESSAGE_BOX_CONFIRMATION"},
      "UNKNOWN MESSAGE BOX ID");
}

// The simulator-loaded and channel-selection events have no name of their own.
std::ostream& operator<<(std::ostream& out, Kr_Dll_Event_Id value) {
  // Index 4 and above finds no name here, so such an event prints the fallback even when its dump
  // goes on to show fields.
  return write_name(out, value, base,
                    {"KR_DLL_EVENT_HW_CHANGE", "KR_DLL_EVENT_MESSAGE_BOX", "KR_DLL_EVENT_DUT_EEPROM_RELOADED",
                     "KR_DLL_EVENT_CYPRESS_EEPROM_RELOADED"},
                    "UNKNOWN EVENT ID");
}

std::ostream& operator<<(std::ostream& out, Kr_Debug_Access_Method value) {
  return write_name(out, value, base,
                    {"KR_DEBUG_ACCESS_MEMORY_MAPPED", "KR_DEBUG_ACCESS_SPI", "KR_DEBUG_ACCESS_PORT_FPGA_REGISTER",
                     "KR_DEBUG_ACCESS_I2C", "KR_DEBUG_ACCESS_CYPRESS_SFR", "KR_DEBUG_ACCESS_PRIVATE",
                     "KR_DEBUG_ACCESS_MAX"},
                    "UNKNOWN ACCESS METHOD");
}

// Shares the table behind the line prefixes, so a module reads the same in a prefix and in a
// message, and a new module needs no second name here.
std::ostream& operator<<(std::ostream& out, Kr_Debug_Module value) { return out << Debug_Log::module_name(value); }
