#pragma once

#include "krdll/api/script_def.h"

// The step every script request shares: without a handler it logs
// "request_handler NOT set." and answers INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
// otherwise it hands the message, addressed to the current board and DUT,
// with the given (cleared) response to the handler and answers its result.
class Script_Request {
public:
  // The handler check alone, for requests that log before they send: false
  // after logging "request_handler NOT set." when there is no handler.
  static bool handler_set();
  static Interface_Ret send(Request_Message& message, Request_Response& response);
};
