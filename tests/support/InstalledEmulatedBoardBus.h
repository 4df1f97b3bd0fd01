#pragma once

#include "krdll/emulated/Emulated_Board_Bus.h"
#include "bulkwire/BulkwirePlatform.h"

namespace kr::test {

// An emulated bus of capture boards behind every Bulkwire object of the
// process (also those of a board library loaded by the test) for the
// lifetime of this object.
class InstalledEmulatedBoardBus {
public:
  InstalledEmulatedBoardBus() { BulkwirePlatform::install(&bus, &bus.interface_table()); }
  ~InstalledEmulatedBoardBus() { BulkwirePlatform::install(nullptr, nullptr); }
  InstalledEmulatedBoardBus(const InstalledEmulatedBoardBus&) = delete;
  InstalledEmulatedBoardBus& operator=(const InstalledEmulatedBoardBus&) = delete;

  Emulated_Board_Bus bus;
};

} // namespace kr::test
