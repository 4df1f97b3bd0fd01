#pragma once

#include "platform/usb/UsbDeviceHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Bulkwire;

// One present device in the process-wide table of 32. The slot, not the
// USB_Device, holds the open device, so device objects made by successive
// enumerations share it, and a device that stays plugged in keeps its slot.
struct DeviceSlot {
  static constexpr std::size_t Count = 32;

  bool Present = false;
  bool Seen = false;        // found again by the enumeration that runs
  bool Initialised = false; // interface 0 is claimed
  std::unique_ptr<kr::UsbDeviceHandle> Handle;
  std::uint8_t Speed = 0;
  std::uint8_t DefaultInPipe = 0;  // first bulk IN pipe, 0 = none
  std::uint8_t DefaultOutPipe = 0; // first bulk OUT pipe, 0 = none
  std::string DevicePath;
  std::string GuidText; // the registered class the device was found under
  Bulkwire* Owner = nullptr;

  static std::array<DeviceSlot, Count>& table();

  // Closes the device and empties the slot for the next device.
  void release();
};
