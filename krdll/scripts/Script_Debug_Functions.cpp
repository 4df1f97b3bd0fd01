// The debug output a device script writes: formatted text to the script
// module's log stream or straight to the log output, and the texts of the
// library's enumerations and records.
#include "krdll/api/script_dll_functions.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Debug_Log_Dumps.h"
#include "krdll/log/Debug_Log_Names.h"
#include "krdll/log/Log_Format.h"
#include "krdll/scripts/Script_Gui_Lists.h"
#include "krdll/scripts/Script_Input_Check.h"
#include "krdll/scripts/Script_Log_Names.h"

#include <cstdarg>

namespace {

using Check = Script_Input_Check;

// Common path of the enumeration functions. It writes no line end, so a script can build one line
// from several calls and close it with script_debug_out_endl.
template <typename T> Interface_Ret out_value(const T& value) {
  Debug_Log::instance().output() << value;
  return INTERFACE_RET_OK;
}

// Common path of the record functions. The check comes before the dereference, so a refused
// pointer gives INTERFACE_RET_ERROR and nothing of the record is written.
template <typename T> Interface_Ret out_record(const char* function, const T* record, const char* argument) {
  if (!Check::present(function, record, argument))
    return INTERFACE_RET_ERROR;
  Debug_Log::instance().output() << *record;
  return INTERFACE_RET_OK;
}

} // namespace

// The format is checked before va_start, so the early return leaves no argument list open.
Interface_Ret script_debug_out_pre(const char* format, ...) {
  if (!Check::text("script_debug_out_pre", format, "format"))
    return INTERFACE_RET_ERROR;
  va_list args;
  va_start(args, format);
  {
    // The inner block ends the line object before va_end. For an inactive line the formatting is
    // skipped but the answer is still INTERFACE_RET_OK, so the result does not tell whether text
    // was written.
    Debug_Log_Line line = Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT);
    if (line.active())
      log_printf(line, format, args);
  }
  va_end(args);
  return INTERFACE_RET_OK;
}

// Differs from script_debug_out_pre in its target: output() instead of the script module's stream.
// log_printf cuts at 1023 characters, so longer text has to be split over several calls.
Interface_Ret script_debug_out(const char* format, ...) {
  if (!Check::text("script_debug_out", format, "format"))
    return INTERFACE_RET_ERROR;
  va_list args;
  va_start(args, format);
  {
    Debug_Log_Line line = Debug_Log::instance().output();
    if (line.active())
      log_printf(line, format, args);
  }
  va_end(args);
  return INTERFACE_RET_OK;
}

// Supplies the line end the other output functions leave out: script_debug_out("n=%d", 5) followed
// by this call writes "n=5" and a line break.
Interface_Ret script_debug_out_endl() {
  Debug_Log::instance().output() << '\n';
  return INTERFACE_RET_OK;
}

// Answers ret, or INTERFACE_RET_ERROR when the format text is refused.
Interface_Ret script_process_return(Interface_Ret ret, const char* format, ...) {
  // A null format is allowed and means that no text follows. A refused one returns before the line
  // is opened, so ret is not logged either.
  if (format && !Check::text("script_process_return", format, "format"))
    return INTERFACE_RET_ERROR;
  Debug_Log_Line line = Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT);
  line << ret;
  // With the format "n=%d" and the argument 5 the log gets the text of ret and then ":n=5"; with a
  // null format it gets the text of ret alone.
  if (format) {
    line << ':';
    va_list args;
    va_start(args, format);
    if (line.active())
      log_printf(line, format, args);
    va_end(args);
  }
  line << '\n';
  return ret;
}

// The enumeration functions from here on differ in their parameter type, which selects the
// operator<< used in out_value. A new enumeration needs its own overload, since an unscoped one
// without it would print as a bare integer.
Interface_Ret script_debug_out_kr_return(Kr_Return ret) { return out_value(ret); }
Interface_Ret script_debug_out_kr_data_format(KrDataFormat data_format) { return out_value(data_format); }
Interface_Ret script_debug_out_kr_dut_eeprom_type(Kr_Dut_Eeprom_Type dut_eeprom_type) {
  return out_value(dut_eeprom_type);
}
Interface_Ret script_debug_out_kr_dac_cmd(Kr_Dac_Cmd dac_cmd) { return out_value(dac_cmd); }
Interface_Ret script_debug_out_krregistercontrol(KrRegisterControl register_control_type) {
  return out_value(register_control_type);
}
Interface_Ret script_debug_out_krnumvaluetype(KrNumValueType num_value_type) { return out_value(num_value_type); }
Interface_Ret script_debug_out_krbitsize(KrBitSize bit_size) { return out_value(bit_size); }
Interface_Ret script_debug_out_krregistertype(KrRegisterType register_type) { return out_value(register_type); }
Interface_Ret script_debug_out_krregisteraction(KrRegisterAction register_action) { return out_value(register_action); }
Interface_Ret script_debug_out_kr_hw_change_id(Kr_Hw_Change_Id hw_change_id) { return out_value(hw_change_id); }
Interface_Ret script_debug_out_kr_mesage_box_id(Kr_Mesage_Box_Id message_box_id) { return out_value(message_box_id); }
Interface_Ret script_debug_out_kr_dll_event_id(Kr_Dll_Event_Id dll_event_id) { return out_value(dll_event_id); }
Interface_Ret script_debug_out_kr_debug_access_method(Kr_Debug_Access_Method debug_access_method) {
  return out_value(debug_access_method);
}
Interface_Ret script_debug_out_kr_debug_module(Kr_Debug_Module module) { return out_value(module); }
Interface_Ret script_debug_out_interface_ret(Interface_Ret interface_ret) { return out_value(interface_ret); }
Interface_Ret script_debug_out_script_capture_stage(Script_Capture_Stage script_capture_stage) {
  return out_value(script_capture_stage);
}
Interface_Ret script_debug_out_script_device_type(Script_Device_Type script_device_type) {
  return out_value(script_device_type);
}

// The record functions pass their own name and that of their parameter as text, because the shared
// out_record cannot know them. Keep both strings in step when renaming.
Interface_Ret script_debug_out_kr_version_number(const KrVersionNumber* ver) {
  return out_record("script_debug_out_kr_version_number", ver, "ver");
}
Interface_Ret script_debug_out_kr_dac_download_configuration(const Kr_Dac_Download_Configuration* dac_dl) {
  return out_record("script_debug_out_kr_dac_download_configuration", dac_dl, "dac_dl");
}
Interface_Ret script_debug_out_kr_dac_cmd_data(const Kr_Dac_Cmd_Data* info) {
  return out_record("script_debug_out_kr_dac_cmd_data", info, "info");
}
Interface_Ret script_debug_out_kr_capture_configuration(const Kr_Capture_Configuration* cap_config) {
  return out_record("script_debug_out_kr_capture_configuration", cap_config, "cap_config");
}
Interface_Ret script_debug_out_kr_dut_info(const KrDUTInfo* info) {
  return out_record("script_debug_out_kr_dut_info", info, "info");
}
Interface_Ret script_debug_out_kr_capture_request(const Kr_Capture_Request* cap_req) {
  return out_record("script_debug_out_kr_capture_request", cap_req, "cap_req");
}
Interface_Ret script_debug_out_kr_gui_tab(const Kr_Gui_Tab* tab) {
  return out_record("script_debug_out_kr_gui_tab", tab, "tab");
}
// The plausibility check takes a reference, so a null def skips it and is left to the presence
// check in out_record. Any other definition must pass before a part of it is written.
Interface_Ret script_debug_out_krcontroldefinition(const KrControlDefinition* def) {
  if (def && !Script_Gui_Lists::plausible("script_debug_out_krcontroldefinition", *def, "def"))
    return INTERFACE_RET_ERROR;
  return out_record("script_debug_out_krcontroldefinition", def, "def");
}
Interface_Ret script_debug_out_kr_dll_event_param(const Kr_Dll_Event_Param* dll_event_param) {
  return out_record("script_debug_out_kr_dll_event_param", dll_event_param, "dll_event_param");
}
Interface_Ret script_debug_out_kr_priv_cap_config(const Kr_Priv_Cap_Config* priv_cap_config) {
  return out_record("script_debug_out_kr_priv_cap_config", priv_cap_config, "priv_cap_config");
}
Interface_Ret script_debug_out_kr_priv_cap_req(const Kr_Priv_Cap_Req* priv_cap_req) {
  return out_record("script_debug_out_kr_priv_cap_req", priv_cap_req, "priv_cap_req");
}

// The board library has no windows of its own, so the test box's text goes
// to the script module's log instead of a message box.
Interface_Ret script_test(KrWord test, KrWord* data) {
  // Checked first, so a refused call neither writes the line below nor stores a result.
  if (!Check::present("script_test", data, "data"))
    return INTERFACE_RET_ERROR;
  Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT) << "script_test: tes " << test << '\n';
  *data = 102;
  return INTERFACE_RET_OK;
}
