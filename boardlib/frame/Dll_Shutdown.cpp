/*
 * Logs the shutdown command and sets a successful result; it closes nothing itself.
 */
#include "boardlib/frame/Dll_Shutdown.h"

#include "boardlib/include/krdll_defs.h"
#include "boardlib/log/Debug_Log.h"

void Dll_Shutdown::execute() {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD) << "DLL_Shutdown" << '\n';
  set_result(true);
}
