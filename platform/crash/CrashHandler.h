#pragma once

#include <string>

namespace kr {

// Writes a report when the program dies of a fatal signal (segmentation
// fault, bus error, arithmetic fault, illegal instruction, abort) or through
// std::terminate: the title, the cause, a backtrace and the last lines of
// the current log file. The process then ends as it would have without the
// handler. Only what is safe inside a signal handler runs there.
class CrashHandler {
public:
  // The report file is replaced by each crash; paths longer than the
  // handler's buffers are cut.
  static void install(const std::string& reportFile, const std::string& title);
  // The log file whose end goes into the report (the log changes daily).
  static void setLogFile(const std::string& logFile);
};

} // namespace kr
