/*
 * Logs the shutdown and reports success; no board is closed here.
 */
#include "krdll/boards/context/Dll_Shutdown.h"

#include "krdll/api/krdll_defs.h"
#include "krdll/log/Debug_Log.h"

void Dll_Shutdown::execute() {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD) << "DLL_Shutdown" << '\n';
  set_result(true);
}
