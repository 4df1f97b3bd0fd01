/*
 * Maps each message kind to the fixed word that FormatLogRecord writes as a record's second field.
 */
#include "platform/log/LogKind.h"

namespace kr {

const char* LogKindName(LogKind kind) {
  switch (kind) {
  case csmInfo:
    return "Info";
  case csmError:
    return "Error";
  case csmEnterMethod:
    return "EnterMethod";
  case csmExitMethod:
    return "ExitMethod";
  case csmLevel1:
    return "Level1";
  case csmLevel2:
    return "Level2";
  case csmLevel4:
    return "Level4";
  case csmLevel6:
    return "Level6";
  case csmLevel7:
    return "Level7";
  case csmStringList:
    return "StringList";
  case csmObject:
    return "Object";
  case csmMemory:
    return "Memory";
  case csmSeparator:
    return "Separator";
  case csmAppStartSeparator:
    return "AppStart";
  case csmVersionInfo:
    return "VersionInfo";
  case csmSystemInfo:
    return "SystemInfo";
  case csmMemoryStatus:
    return "MemoryStatus";
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer; callers can
  // thus append the result without a null check.
  return "Unknown";
}

} // namespace kr
