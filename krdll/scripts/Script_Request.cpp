/*
 * Hands request messages to the callback held in the shared script interface, after testing that
 * one is set. The current board and DUT handles are put into a message by whoever builds it, so
 * they are fixed before the message gets here.
 */
#include "krdll/scripts/Script_Request.h"

#include "krdll/log/Debug_Log.h"
#include "krdll/scripts/Script_Dll_Interface.h"

bool Script_Request::handler_set() {
  if (script_dll_interface().request_handler)
    return true;
  Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT) << "request_handler NOT set.\n";
  return false;
}

Interface_Ret Script_Request::send(Request_Message& message, Request_Response& response) {
  const Script_Dll_Interface& binding = script_dll_interface();
  if (!handler_set())
    return INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
  return binding.request_handler(binding.request_handler_data, &message, &response);
}

Interface_Ret script_request_gui_control_changed(KrWord tab_index, KrWord control_index,
                                                 KrControlDefinition* control_def) {
  const Script_Dll_Interface& binding = script_dll_interface();
  Request_Message message{};
  message.id = REQUEST_PROPAGATE_GUI_CHANGED;
  message.data.propagate_gui_changed = {binding.cur_board_handle, binding.cur_dut_handle, tab_index, control_index,
                                        control_def};
  // The response is there because send requires one; its content is dropped and the handler's
  // result code is the whole answer.
  Request_Response response{};
  return Script_Request::send(message, response);
}
