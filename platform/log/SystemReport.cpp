/*
 * Collects kernel, memory and heap figures from the system at the moment of the call and returns
 * each group as one line of text.
 */
#include "platform/log/SystemReport.h"

#include "platform/log/LogText.h"

#include <fstream>
#include <malloc.h>
#include <sys/utsname.h>

namespace kr {

namespace {
// A value of /proc/meminfo in kB, or -1 when it is not there.
long long memInfoKb(const std::string& key) {
  // Opened anew for every key, so the four figures of one memory status are read one after
  // another, not as a single snapshot.
  std::ifstream in("/proc/meminfo");
  std::string name;
  long long value = 0;
  std::string unit;
  while (in >> name >> value) {
    // Takes the rest of the line, unit or not, so the next read starts at a name.
    std::getline(in, unit);
    if (name == key + ":")
      return value;
  }
  return -1;
}
} // namespace

std::string SystemInfoText() {
  utsname info{};
  if (uname(&info) != 0)
    return "System: unknown";
  return FormatLogText("System: %s %s %s, machine %s, host %s", info.sysname, info.release, info.version, info.machine,
                       info.nodename);
}

std::string MemoryStatusText() {
  return FormatLogText("Memory status: total %lld kB, available %lld kB, swap total %lld kB, swap free %lld kB",
                       memInfoKb("MemTotal"), memInfoKb("MemAvailable"), memInfoKb("SwapTotal"), memInfoKb("SwapFree"));
}

std::string HeapStatusText() {
  // The struct keyword is needed because the function has the same name.
  const struct mallinfo2 heap = mallinfo2();
  return FormatLogText("Heap status: arena %zu bytes, in use %zu bytes, free %zu bytes, mapped %zu bytes", heap.arena,
                       heap.uordblks, heap.fordblks, heap.hblkhd);
}

} // namespace kr
