#pragma once

#include "krdll/log/Debug_Log.h"

// One line of the debug log for a module of the board code.
inline decltype(auto) board_log(int module) { return Debug_Log::instance().stream(module); }
