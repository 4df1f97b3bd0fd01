/*
 * Exports two calls that steer the debug log; each takes the one mutex, logs its own command and
 * then changes the log settings.
 */
#include "boardlib/include/krdll_api.h"

#include "boardlib/log/Debug_Log.h"

#include <mutex>

namespace {
// Callers of the API are serialised.
std::mutex apiMutex;
} // namespace

KrBool KrDebugModuleSetOutputFilename(KrString fileName) {
  std::lock_guard lock(apiMutex);
  Debug_Log& log = Debug_Log::instance();
  log.stream(KR_DEBUG_MODULE_CMD) << "Dll_Debug_Module_Set_Output_Filename\n";
  // A null name is passed on as an empty string.
  log.set_output_filename(fileName ? fileName : "");
  return 1;
}

KrBool KrDebugModuleModifyAll(KrBool on) {
  std::lock_guard lock(apiMutex);
  Debug_Log& log = Debug_Log::instance();
  log.stream(KR_DEBUG_MODULE_CMD) << "Dll_Debug_Module_Modify_All\n";
  log.set_all(on != 0);
  return 1;
}
