#include "platform/usb/LibUsbBackend.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kr {
namespace {

// Runs without root and without any USB device, as on a build server.
TEST(LibUsbBackendTest, StartsAndListsWithoutDevicesOrPrivileges) {
  LibUsbBackend backend;
  UsbError error;
  auto devices = backend.listDevices(error);
  EXPECT_FALSE(error.failed()) << error.text;
  for (const auto& device : devices)
    EXPECT_EQ(device.path.rfind("usb:", 0), 0u) << device.path;
}

TEST(LibUsbBackendTest, OpeningAPathThatIsNotThereFails) {
  LibUsbBackend backend;
  UsbError error;
  EXPECT_EQ(backend.open("usb:250-9.9", error), nullptr);
  EXPECT_EQ(error.code, ENOENT);
  EXPECT_EQ(error.text, "the device is not present: usb:250-9.9");
}

} // namespace
} // namespace kr
