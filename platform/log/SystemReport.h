#pragma once

#include <string>

namespace kr {

// The texts of the system records that open and close every run's log.
std::string SystemInfoText();   // kernel, release, machine, host
std::string MemoryStatusText(); // physical memory and swap, from /proc/meminfo
std::string HeapStatusText();   // the allocator's arena, in use and free

} // namespace kr
