/*
 * Finds USB devices by registered interface GUID and keeps them in the slot table shared by the
 * process. The order of calls is Open, Register_GUID, Enumerate_Devices, because Open drops
 * earlier GUIDs. An enumeration matches the listed devices against the GUIDs, claims slots through
 * takeSlot, and gives back through releaseSlot those whose device was not found again. USB_Device
 * objects report their failures here too, so one last error serves both.
 */
#include "bulkwire/Bulkwire.h"

#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbInterfaceTable.h"
#include "bulkwire/BulkwirePlatform.h"
#include "bulkwire/DeviceSlot.h"

#include <cerrno>
#include <cstring>

Bulkwire::Bulkwire() { Clear_GUIDs(); }

Bulkwire::~Bulkwire() {
  Close();
  Clear_GUIDs();
}

Bulkwire& Bulkwire::operator=(const Bulkwire& other) {
  lastErrorCode_ = other.lastErrorCode_;
  lastErrorText_ = other.lastErrorText_;
  guidCount_ = other.guidCount_;
  guidTexts_ = other.guidTexts_;
  guids_ = other.guids_;
  return *this;
}

bool Bulkwire::Open() {
  Close();
  Clear_GUIDs();
  return true;
}

bool Bulkwire::Close() {
  auto& slots = DeviceSlot::table();
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].Owner == this)
      releaseSlot(i);
  Devices.fill(nullptr);
  return true;
}

bool Bulkwire::Register_GUID(const char* text) {
  const auto guid = kr::InterfaceGuid::parse(text);
  if (!guid) {
    SetLastError("Register_GUID", {EINVAL, "not a device-interface GUID in braces"});
    return false;
  }
  // Only the braced GUID is kept: the caller's text may end anywhere after it.
  const std::string braced(text, std::strlen("{00000000-0000-0000-0000-000000000000}"));
  // Looked up before the limit is checked, so registering a known GUID again succeeds even when
  // all 32 places are taken.
  for (int i = 0; i < guidCount_; ++i)
    if (guidTexts_[i] == braced)
      return true;
  if (guidCount_ == MaxGuids) {
    SetLastError("Register_GUID", {ENOSPC, "32 device-interface GUIDs are registered already"});
    return false;
  }
  guidTexts_[guidCount_] = braced;
  guids_[guidCount_] = *guid;
  ++guidCount_;
  return true;
}

bool Bulkwire::Clear_GUIDs() {
  guidTexts_.fill({});
  guids_.fill({});
  guidCount_ = 0;
  return true;
}

void Bulkwire::takeSlot(const std::string& path, const std::string& guidText) {
  DeviceSlot* free = nullptr;
  // The scan goes on after a free slot turns up, because the device may sit further down: with
  // slot 0 free and the device in slot 5, it must keep slot 5.
  for (DeviceSlot& slot : DeviceSlot::table()) {
    if (!slot.Present) {
      if (free == nullptr)
        free = &slot;
    } else if (slot.DevicePath == path) {
      // Another object's device stays that object's.
      if (slot.Owner == this)
        slot.Seen = true;
      return;
    }
  }
  if (free == nullptr)
    return;
  free->Present = true;
  free->Seen = true;
  free->DevicePath = path;
  free->GuidText = guidText;
  free->Owner = this;
}

void Bulkwire::releaseSlot(std::size_t index) {
  if (USB_Device* device = slotDevices_[index].get()) {
    // Must come before the slot is emptied: Free_Device releases the interface only while the slot
    // still names this owner.
    device->Free_Device();
    // The object serves the next device that takes the slot, which may not be
    // readable: it must not show the ids of the one that left.
    device->VID = device->PID = device->bcdUSB = device->bcdDevice = 0;
  }
  DeviceSlot::table()[index].release();
}

int Bulkwire::Enumerate_Devices() {
  auto& slots = DeviceSlot::table();
  // Without registered GUIDs nothing is marked again, so all slots of this object are released
  // below.
  for (DeviceSlot& slot : slots)
    if (slot.Owner == this)
      slot.Seen = false;
  if (guidCount_ > 0) {
    kr::UsbError error;
    const kr::UsbInterfaceTable& table = kr::BulkwirePlatform::interfaceTable(error);
    if (error.failed())
      SetLastError("Enumerate_Devices/InterfaceTable", error);
    const auto listing = kr::BulkwirePlatform::backend().listDevices(error);
    if (error.failed())
      SetLastError("Enumerate_Devices/ListDevices", error);
    // A new device that matches two GUIDs is entered under the one registered first; the second
    // match finds its path already in the table.
    for (int i = 0; i < guidCount_; ++i)
      for (const kr::UsbDeviceListing& device : listing)
        if (table.carries(guids_[i], device.vendorId, device.productId))
          takeSlot(device.path, guidTexts_[i]);
  }
  int count = 0;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    DeviceSlot& slot = slots[i];
    if (slot.Owner != this || !slot.Present)
      continue;
    if (!slot.Seen) {
      releaseSlot(i);
      continue;
    }
    auto& device = slotDevices_[i];
    // The object is bound to slot i once and then reused for later devices in that slot.
    if (!device) {
      device = std::make_unique<USB_Device>();
      device->slot_ = &slot;
      device->owner_ = this;
    }
    // The results are ignored, so a device that cannot be opened is still listed; the last error
    // tells why.
    device->Init_Device();
    device->Get_Device_Details();
    Devices[count++] = device.get();
  }
  return count;
}

// EINVAL, 22 on Linux, from Register_GUID gives "Register_GUID: 22 not a device-interface GUID in
// braces".
void Bulkwire::SetLastError(const char* context, const kr::UsbError& error) {
  lastErrorCode_ = static_cast<unsigned long>(error.code);
  lastErrorText_ = std::string(context) + ": " + std::to_string(error.code) + " " + error.text;
}
