/*
 * Turns enumeration values into the text that a log stream prints, with a fallback for values that
 * have no name. Return codes are looked up by position in a table, while the other two
 * enumerations go through a switch.
 */
#include "krdll/scripts/Script_Log_Names.h"

#include <iterator>

// The table is indexed by the numeric value, so its order must match the enumerators of
// Interface_Ret; a code added in the middle of that enumeration needs its name at the same
// position here.
std::ostream& operator<<(std::ostream& out, Interface_Ret value) {
  static const char* const names[] = {"INTERFACE_RET_OK",
                                      "INTERFACE_RET_SKIP_DATA_HANDSHAKE",
                                      "INTERFACE_RET_ERROR",
                                      "INTERFACE_RET_ERROR_BUFFER_TOO_SMALL",
                                      "INTERFACE_RET_ERROR_BITWIDTH_INVALID",
                                      "INTERFACE_RET_ERROR_NOT_SUPPORTED",
                                      "INTERFACE_RET_ERROR_INTERNAL",
                                      "INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET",
                                      "INTERFACE_RET_ERROR_FATAL"};
  // The unsigned conversion turns a negative value into a huge index, so one comparison guards
  // both ends: 8 prints the ninth name, 9 and -1 print the fallback.
  const unsigned index = static_cast<unsigned>(value);
  return out << (index < std::size(names) ? names[index] : "UNKNOWN RET");
}

std::ostream& operator<<(std::ostream& out, Script_Capture_Stage value) {
  switch (static_cast<int>(value)) {
  case SCRIPT_CAPTURE_STAGE_FPGA_INIT:
    return out << "SCRIPT_CAPTURE_STAGE_FPGA_INIT";
  case SCRIPT_CAPTURE_STAGE_INIT:
    return out << "SCRIPT_CAPTURE_STAGE_INIT";
  case SCRIPT_CAPTURE_STAGE_START:
    return out << "SCRIPT_CAPTURE_STAGE_START";
  case SCRIPT_CAPTURE_STAGE_REQUEST_SEND_DATA:
    return out << "SCRIPT_CAPTURE_STAGE_REQUEST_SEND_DATA";
  case SCRIPT_CAPTURE_STAGE_DATA:
    return out << "SCRIPT_CAPTURE_STAGE_DATA";
  case SCRIPT_CAPTURE_STAGE_DATA_COMPLETE:
    return out << "SCRIPT_CAPTURE_STAGE_DATA_COMPLETE";
  default:
    return out << "SCRIPT_CAPTURE_STAGE_UNKNOWN";
  }
}

std::ostream& operator<<(std::ostream& out, Script_Device_Type value) {
  switch (static_cast<int>(value)) {
  case SCRIPT_DEVICE_ADC:
    return out << "SCRIPT_DEVICE_ADC";
  case SCRIPT_DEVICE_DAC:
    return out << "SCRIPT_DEVICE_DAC";
  default:
    return out << "SCRIPT_DEVICE_UNKNOWN";
  }
}
