#pragma once

#include "platform/usb/InterfaceGuid.h"
#include "bulkwire/BulkwireExport.h"
#include "bulkwire/USB_Device.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace kr {
struct UsbError;
}

// The USB library object: the device-interface classes to look for, the
// devices found under them, and the text of the last failure.
//
// Devices live in a table of 32 slots shared by the whole process. A slot
// belongs to the object whose enumeration filled it; no other object takes it
// over, so an object made while another still holds the boards sees only the
// devices that are free. Each slot has one USB_Device object per owner, kept
// until the owner is destroyed, so pointers taken from Devices stay valid
// across enumerations.
class BULKWIRE_EXPORT Bulkwire {
public:
  static constexpr int MaxGuids = 32;
  static constexpr int MaxDevices = 32;

  Bulkwire();
  ~Bulkwire();
  Bulkwire(const Bulkwire&) = delete;
  // Copies the registered classes and the last error; the devices stay with their owner.
  Bulkwire& operator=(const Bulkwire& other);

  bool Open();
  bool Close();
  // A device-interface GUID in braces; text after the closing brace is ignored.
  // The text is copied. False for a text that is not a GUID and when 32 are registered.
  bool Register_GUID(const char* text);
  bool Clear_GUIDs();
  int GUID_Count() const { return guidCount_; }
  // Finds the devices of every registered class; Devices[0 .. result-1] are they, in slot order.
  int Enumerate_Devices();

  // The last failure of this object or of one of its devices: "context: code text".
  unsigned long Last_Error_Code() const { return lastErrorCode_; }
  const char* Last_Error_Text() const { return lastErrorText_.c_str(); }

  std::array<USB_Device*, MaxDevices> Devices{};

private:
  friend class USB_Device;

  void SetLastError(const char* context, const kr::UsbError& error);
  void takeSlot(const std::string& path, const std::string& guidText);
  void releaseSlot(std::size_t index);

  unsigned long lastErrorCode_ = 0;
  std::string lastErrorText_;
  int guidCount_ = 0;
  std::array<std::string, MaxGuids> guidTexts_;
  std::array<kr::InterfaceGuid, MaxGuids> guids_{};
  std::array<std::unique_ptr<USB_Device>, MaxDevices> slotDevices_;
};
