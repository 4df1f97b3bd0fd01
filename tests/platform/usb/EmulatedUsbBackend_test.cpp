/*
 * Exercises an emulated USB bus: plug a device in, list it, open a handle, claim the interface
 * where that matters, then transfer. The test keeps the device object and uses it as the far end,
 * queueing input, taking output and answering requests, while the handle plays the program's side.
 * Each test gets a new bus from the fixture, so devices and prepared faults do not carry over.
 */
#include "platform/usb/EmulatedUsbBackend.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kr {
namespace {

using namespace std::chrono_literals;

// The top bit of a USB endpoint address gives the direction: 0x81 brings data in from the device,
// 0x01 sends data out to it.
const std::vector<UsbPipeInfo> pipes{{UsbPipeType::Bulk, 0x81, 64, 0}, {UsbPipeType::Bulk, 0x01, 64, 0}};

class EmulatedUsbBackendTest : public ::testing::Test {
protected:
  std::shared_ptr<EmulatedUsbDevice> plug(const std::string& path, std::uint16_t product = 0x2007) {
    return bus.plug(EmulatedUsbDescription::make(path, 0x0400, product, 1, pipes));
  }
  // A failed open records a test failure but still returns the null handle, so a test that expects
  // failure calls bus.open itself.
  std::unique_ptr<UsbDeviceHandle> open(const std::string& path) {
    UsbError error;
    auto handle = bus.open(path, error);
    EXPECT_TRUE(handle) << error.text;
    return handle;
  }

  test::ManualClock clock;
  EmulatedUsbBackend bus;
};

TEST_F(EmulatedUsbBackendTest, ListsThePresentDevicesInPlugOrder) {
  // "emu:b" goes in before "emu:a", so a list sorted by path would fail.
  plug("emu:b", 0x2005);
  plug("emu:a");
  UsbError error;
  auto listing = bus.listDevices(error);
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0].path, "emu:b");
  EXPECT_EQ(listing[0].vendorId, 0x0400);
  EXPECT_EQ(listing[0].productId, 0x2005);
  bus.unplug("emu:b");
  listing = bus.listDevices(error);
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0].path, "emu:a");
  EXPECT_EQ(bus.open("emu:b", error), nullptr);
  EXPECT_EQ(error.code, ENOENT);
}

TEST_F(EmulatedUsbBackendTest, AHandleDiesWithItsConnection) {
  auto device = plug("emu:1");
  auto old = open("emu:1");
  ASSERT_FALSE(old->claimInterface().failed());
  // A second handle can be opened, but it cannot claim the interface while the first one holds it.
  EXPECT_EQ(open("emu:1")->claimInterface().code, EBUSY);
  bus.unplug("emu:1");
  // The same object returns under the same path, so only the broken connection can explain why the
  // old handle fails.
  bus.plug(device);
  std::uint8_t byte = 0;
  EXPECT_EQ(old->transfer(0x01, &byte, 1, 100ms).error.code, ENODEV) << "a replugged device needs a new handle";
  auto fresh = open("emu:1");
  // Succeeds though the old handle never released its claim, so unplugging must have ended it.
  EXPECT_FALSE(fresh->claimInterface().failed());
  EXPECT_TRUE(fresh->transfer(0x01, &byte, 1, 100ms).ok());
  old.reset();
  EXPECT_TRUE(device->claimed()) << "closing a dead handle leaves the new claim alone";
}

TEST_F(EmulatedUsbBackendTest, ReadsTakeQueuedDataInPiecesAndEndAtShortTransfers) {
  auto device = plug("emu:1");
  auto handle = open("emu:1");
  // The 5 bytes are read as 3 and then 2: the second read asks for 8 but stops where the queued
  // transfer ends, and 6 and 7 wait for the third.
  device->queueIn(0x81, {1, 2, 3, 4, 5});
  device->queueIn(0x81, {6, 7});
  std::uint8_t data[8] = {};
  auto first = handle->transfer(0x81, data, 3, 100ms);
  EXPECT_TRUE(first.ok());
  EXPECT_EQ(first.transferred, 3u);
  auto rest = handle->transfer(0x81, data, 8, 100ms);
  EXPECT_EQ(rest.transferred, 2u) << "the rest of the first transfer, ending short";
  EXPECT_EQ(data[0], 4);
  EXPECT_EQ(handle->transfer(0x81, data, 8, 100ms).transferred, 2u);
  EXPECT_EQ(handle->transfer(0x83, data, 8, 100ms).error.code, EINVAL) << "no such endpoint";
}

TEST_F(EmulatedUsbBackendTest, AnOutHandlerCanAnswerOnAnInEndpoint) {
  auto device = plug("emu:1");
  // Runs before the test reads, so the answer is already queued. The device is captured by
  // reference; a shared_ptr copied into its own handler would keep it alive for good.
  device->onOut(0x01, [&](std::uint8_t, const std::vector<std::uint8_t>& command) {
    device->queueIn(0x81, {static_cast<std::uint8_t>(command[0] + 1), 2});
  });
  auto handle = open("emu:1");
  std::uint8_t command = 41;
  ASSERT_TRUE(handle->transfer(0x01, &command, 1, 100ms).ok());
  std::uint8_t reply[2] = {};
  ASSERT_TRUE(handle->transfer(0x81, reply, 2, 100ms).ok());
  EXPECT_EQ(reply[0], 42);
  // A handler does not use up the data: the transfer is still there to be taken.
  EXPECT_EQ(device->takeOut(0x01), (std::vector<std::vector<std::uint8_t>>{{41}}));
}

TEST_F(EmulatedUsbBackendTest, AnswersDescriptorRequestsAndRoutesOthersToHandlers) {
  auto device = plug("emu:1");
  device->onControl(0xC0, 0x22, [](const UsbSetupPacket& setup, std::uint8_t* data) {
    data[0] = static_cast<std::uint8_t>(setup.value);
    return UsbTransferResult{1, {}};
  });
  auto handle = open("emu:1");
  std::uint8_t data[64] = {};
  // 0x80 with request 6 is the standard GET_DESCRIPTOR. The high byte of the value is the type and
  // the low byte the index, so 0x0100 asks for the device descriptor, which has 18 bytes however
  // much room is offered.
  auto descriptor = handle->control({0x80, 6, 0x0100, 0, 64}, data, 1000ms);
  EXPECT_EQ(descriptor.transferred, 18u);
  // Bytes 8 and 9 hold the vendor id with the low byte first, so 0x0400 reads as 00 04.
  EXPECT_EQ(data[8], 0x00);
  EXPECT_EQ(data[9], 0x04);
  EXPECT_EQ(handle->control({0x80, 6, 0x0100, 0, 8}, data, 1000ms).transferred, 8u) << "cut to the asked length";
  EXPECT_EQ(handle->control({0x80, 6, 0x0309, 0, 64}, data, 1000ms).error.code, EPIPE) << "no string 9";
  auto vendor = handle->control({0xC0, 0x22, 0x77, 0, 1}, data, 1000ms);
  EXPECT_TRUE(vendor.ok());
  EXPECT_EQ(data[0], 0x77);
  // Endpoint 0 is the control pipe; the fault cuts the 18 bytes of the next answer to 4.
  device->injectFault(0, {UsbFault::Kind::ShortPacket, 4});
  EXPECT_EQ(handle->control({0x80, 6, 0x0100, 0, 64}, data, 1000ms).transferred, 4u);
}

TEST_F(EmulatedUsbBackendTest, AFailedListingSaysWhyOnce) {
  plug("emu:1");
  bus.failNextListing(UsbError::of(EIO));
  UsbError error;
  EXPECT_TRUE(bus.listDevices(error).empty());
  EXPECT_EQ(error.code, EIO);
  // The prepared failure is used up, and the good listing also clears the error left in the
  // variable.
  EXPECT_EQ(bus.listDevices(error).size(), 1u);
  EXPECT_FALSE(error.failed());
}

} // namespace
} // namespace kr
