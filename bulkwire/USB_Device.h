#pragma once

#include "platform/usb/UsbOverlapped.h"
#include "bulkwire/BulkwireExport.h"
#include "bulkwire/ControlTransferTypes.h"
#include "bulkwire/EndPoint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kr {
class UsbDeviceHandle;
struct UsbError;
} // namespace kr
class Bulkwire;
struct DeviceSlot;

// One device found by a Bulkwire enumeration. Its open handle and default
// pipes live in its slot of the process-wide table; this object holds what was
// read from the device. Every failure returns false and leaves its text in the
// owning Bulkwire object's last error.
class BULKWIRE_EXPORT USB_Device {
public:
  static constexpr std::size_t MaxEndPoints = 16;

  USB_Device() = default;
  ~USB_Device();
  USB_Device(const USB_Device&) = default;
  USB_Device& operator=(const USB_Device&) = default;

  bool Init_Device();
  bool Reset_Device();
  bool Free_Device();
  bool Get_Device_Details();
  const char* Device_GUID() const;
  const char* Device_Path() const;
  int Enumerate_Devices();

  bool Control_Transfer(CTL_DIR_TYPE direction, CTL_REQ_TYPE type, CTL_TARGET_TYPE recipient, unsigned char request,
                        unsigned short index, unsigned short value, unsigned short length, unsigned char* data,
                        unsigned long dataLength, unsigned long* transferred);
  bool Bulk_Transfer(unsigned char pipe, bool read, unsigned char* data, unsigned long length,
                     unsigned long* transferred);
  bool Bulk_Read(unsigned char* data, unsigned long length, unsigned long* transferred);
  bool Bulk_Read(unsigned char pipe, unsigned char* data, unsigned long length, unsigned long* transferred);
  // Starts a read and returns false with the error code EINPROGRESS while it runs;
  // Get_Read_Result tells when it has ended. The buffer must stay valid until then
  // or until the overlapped record is dropped, which cancels the read.
  bool Bulk_Read(unsigned char pipe, unsigned char* data, unsigned long length, unsigned long* transferred,
                 kr::UsbOverlapped* overlapped);
  // Never waits; false while the read still runs. The pipe argument is not used.
  bool Get_Read_Result(unsigned char pipe, unsigned long* transferred, kr::UsbOverlapped* overlapped);
  bool Bulk_Write(unsigned char* data, unsigned long length, unsigned long* transferred);
  bool Bulk_Write(unsigned char pipe, unsigned char* data, unsigned long length, unsigned long* transferred);
  bool Get_DllVersion(unsigned char* buffer, int length);

  std::uint32_t VID = 0;
  std::uint32_t PID = 0;
  std::uint32_t bcdUSB = 0;
  std::uint32_t bcdDevice = 0;
  std::string Product;
  std::string Manufacturer;
  std::string SerialNumber;
  std::vector<EndPoint> EndPoints; // the pipes of interface 0 as the device lists them, at most 16

private:
  friend class Bulkwire;

  // The open device, while the slot still holds this object's device.
  kr::UsbDeviceHandle* handle() const;
  bool initialised() const;
  bool pipeTransfer(const char* context, unsigned char pipe, bool read, unsigned char* data, unsigned long length,
                    unsigned long* transferred);
  bool usable(const char* context, unsigned char pipe, bool read, const unsigned char* data, unsigned long length);
  std::string readString(std::uint8_t index, const char* context);
  void SetLastError(const char* context, const kr::UsbError& error);

  DeviceSlot* slot_ = nullptr;
  Bulkwire* owner_ = nullptr;
};
