/*
 * Drives one USB device: opens it and claims interface 0, reads its descriptors, and moves data
 * over the control pipe and the bulk and interrupt pipes. The open handle lives in the shared
 * slot, so calls reach it through handle(), which yields null when the slot is empty or has
 * another owner. Pipe transfers pass usable() first and succeed only when the full length has
 * moved. A failed transfer returns false and leaves its text in the owner's last error.
 */
#include "bulkwire/USB_Device.h"

#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbDeviceHandle.h"
#include "bulkwire/Bulkwire.h"
#include "bulkwire/BulkwirePlatform.h"
#include "bulkwire/DeviceSlot.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Every transfer ends: bulk and interrupt pipes after the pipe time-out, control
// transfers after the default pipe's.
constexpr std::chrono::milliseconds pipeTimeout{3000};
constexpr std::chrono::milliseconds controlTimeout{5000};
constexpr char dllVersion[] = "2.0.0.1";
constexpr std::uint8_t getDescriptorType = 0x80;
constexpr std::uint8_t getDescriptor = 6;
constexpr std::size_t deviceDescriptorLength = 18;
constexpr std::uint16_t descriptorRead = 64;
constexpr std::uint16_t stringRead = 1024;

std::string pipeName(unsigned char pipe) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", pipe);
  return text;
}

// USB sends 16-bit fields low byte first: bytes 00 02 become 0x0200.
std::uint32_t word(const std::uint8_t* bytes) { return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8); }

// A string descriptor's UTF-16 code units as 8-bit text: each unit keeps its
// low byte; a zero unit ends the text as it would end a C string.
std::string stringFromDescriptor(const std::uint8_t* bytes, std::size_t length) {
  std::string text;
  // Starts after the length and type bytes and takes whole units only: 04 03 41 00 with length 4
  // gives "A", and a length below 4 gives an empty text.
  for (std::size_t i = 2; i + 1 < length && bytes[i] != 0; i += 2)
    text += static_cast<char>(bytes[i]);
  return text;
}

kr::UsbError onPipe(const kr::UsbError& error, const std::string& pipe) {
  return {error.code, error.text + " on pipe " + pipe};
}

// Every caller asks for an exact length, so a transfer that ends early has failed.
kr::UsbError shortPacket(std::size_t moved, std::size_t asked, const std::string& pipe) {
  return {EIO, "short packet: " + std::to_string(moved) + " of " + std::to_string(asked) + " bytes on pipe " + pipe};
}

} // namespace

USB_Device::~USB_Device() { Free_Device(); }

// Checked anew on each call, because an enumeration may empty the slot, or another object may take
// it, while this object is kept.
kr::UsbDeviceHandle* USB_Device::handle() const {
  if (slot_ == nullptr || slot_->Owner != owner_ || !slot_->Present)
    return nullptr;
  return slot_->Handle.get();
}

bool USB_Device::initialised() const { return handle() != nullptr && slot_->Initialised; }

void USB_Device::SetLastError(const char* context, const kr::UsbError& error) {
  if (owner_ != nullptr)
    owner_->SetLastError(context, error);
}

// Can be called again on an open device: opening and claiming are skipped when the slot already
// has them, and only speed, pipes and details are read again.
bool USB_Device::Init_Device() {
  if (slot_ == nullptr || slot_->Owner != owner_ || !slot_->Present) {
    SetLastError("Init_Device/CreateFile", kr::UsbError{ENODEV, "the device is not present"});
    return false;
  }
  kr::UsbError error;
  if (!slot_->Handle) {
    slot_->Handle = kr::BulkwirePlatform::backend().open(slot_->DevicePath, error);
    if (!slot_->Handle) {
      SetLastError("Init_Device/CreateFile", error);
      return false;
    }
  }
  if (!slot_->Initialised) {
    error = slot_->Handle->claimInterface();
    if (error.failed()) {
      SetLastError("Init_Device/Initialize", error);
      return false;
    }
    slot_->Initialised = true;
  }
  // 1 is used when the backend reports no speed.
  slot_->Speed = slot_->Handle->speed().value_or(1);
  std::vector<kr::UsbPipeInfo> pipes;
  error = slot_->Handle->interfacePipes(pipes);
  if (error.failed()) {
    SetLastError("Init_Device/QueryInterfaceSettings", error);
    return false;
  }
  // The list is rebuilt when the pipe count differs from it, as after Free_Device has emptied it;
  // a repeat call with the same count keeps it.
  if (pipes.size() != EndPoints.size()) {
    EndPoints.clear();
    for (const kr::UsbPipeInfo& pipe : pipes) {
      if (EndPoints.size() == MaxEndPoints) {
        SetLastError("Init_Device/QueryPipe", {EINVAL, "interface 0 has more than 16 pipes"});
        return false;
      }
      const bool in = (pipe.address & 0x80) != 0;
      EndPoint endPoint;
      if (pipe.type == kr::UsbPipeType::Bulk) {
        endPoint.PipeType = EndPoint::Bulk;
        // The first bulk pipe in each direction becomes the default, and 0 means none yet: with
        // 0x81, 0x02 and 0x82 the defaults are 0x81 for IN and 0x02 for OUT.
        std::uint8_t& defaultPipe = in ? slot_->DefaultInPipe : slot_->DefaultOutPipe;
        if (defaultPipe == 0)
          defaultPipe = pipe.address;
      } else if (pipe.type == kr::UsbPipeType::Interrupt) {
        endPoint.PipeType = EndPoint::Interrupt;
      } else {
        SetLastError("Init_Device/QueryPipe",
                     {EINVAL, "pipe " + pipeName(pipe.address) + " is neither bulk nor interrupt"});
        return false;
      }
      endPoint.Direction = in ? EndPoint::In : EndPoint::Out;
      endPoint.PipeId = pipe.address;
      endPoint.MaximumPacketSize = pipe.maxPacketSize;
      endPoint.Interval = pipe.interval;
      EndPoints.push_back(endPoint);
    }
  }
  // Handle and claim are in place here, so Get_Device_Details does not call back into Init_Device.
  return Get_Device_Details();
}

bool USB_Device::Reset_Device() {
  Free_Device();
  return Init_Device();
}

// Leaves the slot Present with its path, so Init_Device can open the device again. If the slot now
// has another owner it is left alone, and only this object's own list and texts are cleared.
bool USB_Device::Free_Device() {
  if (slot_ != nullptr && slot_->Owner == owner_) {
    if (slot_->Handle) {
      slot_->Handle->releaseInterface();
      slot_->Handle.reset();
    }
    slot_->Initialised = false;
  }
  EndPoints.clear();
  Manufacturer.clear();
  Product.clear();
  SerialNumber.clear();
  return true;
}

// Requires an open handle, which Get_Device_Details has checked. A failed request records the
// error and gives an empty text.
std::string USB_Device::readString(std::uint8_t index, const char* context) {
  std::uint8_t bytes[stringRead];
  // The value field holds descriptor type 3 in the high byte and the string index in the low byte:
  // index 2 gives 0x0302.
  const kr::UsbSetupPacket setup{getDescriptorType, getDescriptor, static_cast<std::uint16_t>(3 << 8 | index), 0,
                                 stringRead};
  kr::UsbTransferResult result = handle()->control(setup, bytes, controlTimeout);
  if (!result.ok()) {
    SetLastError(context, result.error);
    return {};
  }
  return stringFromDescriptor(bytes, std::min<std::size_t>(result.transferred, stringRead));
}

// Returns true on every path, so a true from Init_Device means opened and claimed, not that the
// descriptors could be read. A failed or short device descriptor shows in the last error and sets
// the ids to 0.
bool USB_Device::Get_Device_Details() {
  if (!initialised())
    Init_Device();
  if (!initialised())
    return true;
  std::uint8_t descriptor[descriptorRead]{};
  const kr::UsbSetupPacket setup{getDescriptorType, getDescriptor, 1 << 8, 0, descriptorRead};
  kr::UsbTransferResult result = handle()->control(setup, descriptor, controlTimeout);
  if (!result.ok() || result.transferred < deviceDescriptorLength) {
    SetLastError("Get_Device_Details/GetDescriptor 0",
                 result.ok() ? kr::UsbError{EIO, "the device descriptor is too short"} : result.error);
    VID = PID = bcdUSB = bcdDevice = 0;
    return true;
  }
  bcdUSB = word(descriptor + 2);
  VID = word(descriptor + 8);
  PID = word(descriptor + 10);
  bcdDevice = word(descriptor + 12);
  Manufacturer = readString(descriptor[14], "Get_Device_Details/GetDescriptor Mfg");
  // Each string is asked for only if the one before it was not empty, so a device without a
  // manufacturer text shows no product or serial number either.
  Product = Manufacturer.empty() ? std::string() : readString(descriptor[15], "Get_Device_Details/GetDescriptor Name");
  SerialNumber =
      Product.empty() ? std::string() : readString(descriptor[16], "Get_Device_Details/GetDescriptor Serial#");
  return true;
}

// The text belongs to the slot and changes when the slot is released or refilled, so copy it to
// keep it.
const char* USB_Device::Device_GUID() const { return slot_ != nullptr ? slot_->GuidText.c_str() : ""; }

const char* USB_Device::Device_Path() const { return slot_ != nullptr ? slot_->DevicePath.c_str() : ""; }

int USB_Device::Enumerate_Devices() { return owner_ != nullptr ? owner_->Enumerate_Devices() : 0; }

// Takes index before value, while the setup packet has value first. The count moved is not
// compared with length here, unlike on the pipes, and transferred is written only when a buffer is
// given.
bool USB_Device::Control_Transfer(CTL_DIR_TYPE direction, CTL_REQ_TYPE type, CTL_TARGET_TYPE recipient,
                                  unsigned char request, unsigned short index, unsigned short value,
                                  unsigned short length, unsigned char* data, unsigned long dataLength,
                                  unsigned long* transferred) {
  const char* context = "Control_Transfer/00";
  // A vendor request that reads from the device packs to 0x80 + 0x40 + 0 = 0xC0; a class request
  // that writes to an interface packs to 0x20 + 1 = 0x21.
  kr::UsbSetupPacket setup{static_cast<std::uint8_t>(direction << 7 | (type & 3) << 5 | (recipient & 0x1F)), request,
                           value, index, length};
  kr::UsbDeviceHandle* device = handle();
  if (device == nullptr) {
    SetLastError(context, kr::UsbError{ENODEV, "the device is not open"});
    return false;
  }
  kr::UsbTransferResult result;
  if (data != nullptr && dataLength != 0) {
    // The device may send up to length bytes, so the buffer must hold at least that many; a larger
    // one is fine.
    if (length > dataLength) {
      SetLastError(context, {EINVAL, "the setup packet asks for " + std::to_string(length) +
                                         " bytes but the buffer holds " + std::to_string(dataLength)});
      return false;
    }
    result = device->control(setup, data, controlTimeout);
    if (transferred != nullptr)
      *transferred = result.transferred;
  } else {
    // Without a buffer the request still carries one byte, a zero.
    std::uint8_t zero = 0;
    setup.length = 1;
    result = device->control(setup, &zero, controlTimeout);
  }
  if (!result.ok()) {
    SetLastError(context, result.error);
    return false;
  }
  return true;
}

bool USB_Device::usable(const char* context, unsigned char pipe, bool read, const unsigned char* data,
                        unsigned long length) {
  if (handle() == nullptr) {
    SetLastError(context, kr::UsbError{ENODEV, "the device is not open"});
    return false;
  }
  // Bit 7 of the address must agree with the direction: 0x81 passes for a read, while 0x02 is
  // refused with "pipe 0x02 is not an IN pipe".
  if (((pipe & 0x80) != 0) != read) {
    SetLastError(context, {EINVAL, "pipe " + pipeName(pipe) + " is not an " + (read ? "IN" : "OUT") + " pipe"});
    return false;
  }
  if (data == nullptr && length != 0) {
    SetLastError(context, {EINVAL, "no buffer"});
    return false;
  }
  return true;
}

bool USB_Device::pipeTransfer(const char* context, unsigned char pipe, bool read, unsigned char* data,
                              unsigned long length, unsigned long* transferred) {
  if (transferred != nullptr)
    *transferred = 0;
  if (!usable(context, pipe, read, data, length))
    return false;
  kr::UsbDeviceHandle* device = handle();
  kr::UsbTransferResult result = device->transfer(pipe, data, length, pipeTimeout);
  if (transferred != nullptr)
    *transferred = result.transferred;
  // A stalled pipe is cleared for later transfers; this one is not tried again.
  if (result.error.code == EPIPE)
    device->clearHalt(pipe);
  if (!result.ok()) {
    SetLastError(context, onPipe(result.error, pipeName(pipe)));
    return false;
  }
  // If 100 of 512 bytes arrive, the call returns false, yet transferred tells the caller 100.
  if (result.transferred != length) {
    SetLastError(context, shortPacket(result.transferred, length, pipeName(pipe)));
    return false;
  }
  return true;
}

bool USB_Device::Bulk_Transfer(unsigned char pipe, bool read, unsigned char* data, unsigned long length,
                               unsigned long* transferred) {
  return read ? Bulk_Read(pipe, data, length, transferred) : Bulk_Write(pipe, data, length, transferred);
}

bool USB_Device::Bulk_Read(unsigned char* data, unsigned long length, unsigned long* transferred) {
  // Without a bulk IN pipe the default is 0, which usable() refuses for a read.
  return Bulk_Read(slot_ != nullptr ? slot_->DefaultInPipe : 0, data, length, transferred);
}

bool USB_Device::Bulk_Read(unsigned char pipe, unsigned char* data, unsigned long length, unsigned long* transferred) {
  return pipeTransfer("Bulk_Read", pipe, true, data, length, transferred);
}

// Starts a read and returns false even when that worked: the caller looks for EINPROGRESS in the
// last error code, then asks Get_Read_Result for the outcome.
bool USB_Device::Bulk_Read(unsigned char pipe, unsigned char* data, unsigned long length, unsigned long* transferred,
                           kr::UsbOverlapped* overlapped) {
  const char* context = "Bulk_Read";
  if (transferred != nullptr)
    *transferred = 0;
  if (overlapped == nullptr) {
    SetLastError(context, {EINVAL, "no overlapped record"});
    return false;
  }
  // Dropped before the checks, so that after a refused start Get_Read_Result finds no read instead
  // of an earlier one.
  overlapped->read.reset();
  if (!usable(context, pipe, true, data, length))
    return false;
  kr::UsbError error;
  overlapped->read = handle()->submitRead(pipe, data, length, pipeTimeout, error);
  overlapped->pipe = pipe;
  overlapped->length = length;
  // A started read is reported as EINPROGRESS; a failed start keeps the error from submitRead.
  if (overlapped->read)
    error = kr::UsbError::of(EINPROGRESS, "pipe " + pipeName(pipe));
  SetLastError(context, error);
  return false;
}

// The pipe argument is ignored in favour of the one stored when the read began. False with
// EINPROGRESS means the read is still running.
bool USB_Device::Get_Read_Result(unsigned char, unsigned long* transferred, kr::UsbOverlapped* overlapped) {
  const char* context = "Get_Read_Result";
  if (transferred != nullptr)
    *transferred = 0;
  if (overlapped == nullptr || !overlapped->read) {
    SetLastError(context, {EINVAL, "no read was started"});
    return false;
  }
  std::optional<kr::UsbTransferResult> result = overlapped->read->result();
  const std::string pipe = pipeName(overlapped->pipe);
  if (!result) {
    SetLastError(context, kr::UsbError::of(EINPROGRESS, "pipe " + pipe));
    return false;
  }
  if (transferred != nullptr)
    *transferred = result->transferred;
  // The device may have been freed since the read began, so the handle is checked again.
  if (result->error.code == EPIPE && handle() != nullptr)
    handle()->clearHalt(overlapped->pipe);
  if (!result->ok()) {
    SetLastError(context, onPipe(result->error, pipe));
    return false;
  }
  if (result->transferred != overlapped->length) {
    SetLastError(context, shortPacket(result->transferred, overlapped->length, pipe));
    return false;
  }
  return true;
}

bool USB_Device::Bulk_Write(unsigned char* data, unsigned long length, unsigned long* transferred) {
  return Bulk_Write(slot_ != nullptr ? slot_->DefaultOutPipe : 0, data, length, transferred);
}

bool USB_Device::Bulk_Write(unsigned char pipe, unsigned char* data, unsigned long length, unsigned long* transferred) {
  return pipeTransfer("Bulk_Write", pipe, false, data, length, transferred);
}

// Needs 8 bytes, seven characters and the terminator; a smaller buffer is left untouched and no
// last error is set.
bool USB_Device::Get_DllVersion(unsigned char* buffer, int length) {
  if (buffer == nullptr || length < static_cast<int>(sizeof dllVersion))
    return false;
  std::memcpy(buffer, dllVersion, sizeof dllVersion);
  return true;
}
