#pragma once

#include "boardlib/include/script_def.h"

// The step every script request shares: without a handler it logs
// "request_handler NOT set." and answers INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
// otherwise it hands the message, addressed to the current board and DUT,
// with the given (cleared) response to the handler and answers its result.
class Script_Request {
public:
  static Interface_Ret send(Request_Message& message, Request_Response& response);
};
