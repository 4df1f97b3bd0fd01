#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/log/Debug_Log.h"
#include "tests/support/TempFile.h"

#include <string>

namespace kr::test {

// Switches one debug-log module on into a temp file for the test's
// lifetime, and every module off again afterwards. The board library's
// counterpart of LogCapture; link kr_krdll_log.
class DebugLogCapture {
public:
  explicit DebugLogCapture(int module = KR_DEBUG_MODULE_XML_LIB) {
    allOff();
    Debug_Log::instance().set_output_filename(file_.path());
    Debug_Log::instance().set_module(module, true);
  }
  ~DebugLogCapture() { allOff(); }
  DebugLogCapture(const DebugLogCapture&) = delete;
  DebugLogCapture& operator=(const DebugLogCapture&) = delete;

  std::string text() const { return file_.content(); }

private:
  static void allOff() {
    Debug_Log::instance().set_all(false);
    Debug_Log::instance().set_module(KR_DEBUG_MODULE_BOARD_STATE_POLLING, false);
  }

  TempFile file_{"", ".log"};
};

} // namespace kr::test
