#pragma once

namespace kr {

// The kinds of message a logger sends. Each record in the log keeps its kind,
// so a viewer can tell method entries from errors or highlighted lines.
enum LogKind {
  csmInfo,
  csmError,
  csmEnterMethod,
  csmExitMethod,
  csmLevel1, // highlighted red
  csmLevel2, // orange
  csmLevel4, // green
  csmLevel6, // indigo
  csmLevel7, // violet
  csmStringList,
  csmObject,
  csmMemory,
  csmSeparator,
  csmAppStartSeparator,
  csmVersionInfo,
  csmSystemInfo,
  csmMemoryStatus,
};

// The kind as it is written into a log file ("Info", "Error", "EnterMethod" ...).
const char* LogKindName(LogKind kind);

} // namespace kr
