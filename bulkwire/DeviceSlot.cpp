/*
 * Holds the process-wide slot table, built on first use; assigning a fresh DeviceSlot in release()
 * also destroys the open handle.
 */
#include "bulkwire/DeviceSlot.h"

std::array<DeviceSlot, DeviceSlot::Count>& DeviceSlot::table() {
  static std::array<DeviceSlot, Count> slots;
  return slots;
}

void DeviceSlot::release() { *this = DeviceSlot{}; }
