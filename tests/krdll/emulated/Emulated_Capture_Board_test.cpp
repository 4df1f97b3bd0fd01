// What the emulated board keeps of the host's traffic: it may run for hours
// under a capture loop, so only the newest requests and writes stay.
#include "krdll/emulated/Emulated_Capture_Board.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using kr::EmulatedUsbDevice;

// Exceeds the limit several times over, so old records are dropped repeatedly; the extra 5 avoids
// ending on exactly three times the limit.
constexpr std::size_t sent = 3 * EmulatedUsbDevice::kKeptRecords + 5;

TEST(Emulated_Capture_Board, KeepsOnlyTheNewestControlRequests) {
  kr::test::ManualClock clock;
  kr::EmulatedUsbBackend bus;
  Emulated_Capture_Board board(bus, {});
  board.plug();
  kr::UsbError error;
  // The board was made with default settings, so a default Config names its path.
  auto handle = bus.open(Emulated_Capture_Board::Config{}.path, error);
  ASSERT_TRUE(handle) << error.text;
  for (std::size_t i = 0; i < sent; ++i) {
    std::uint8_t byte = 0x02;
    // Code bytes for the bare CPU's memory, never at its reset register (0).
    const kr::UsbSetupPacket setup{0x40, Emulated_Capture_Board::cpu_load_request, 0,
                                   static_cast<std::uint16_t>(1 + i % 0x1000), 1};
    ASSERT_TRUE(handle->control(setup, &byte, 100ms).ok()) << i;
  }
  const auto log = board.device()->controlLog();
  ASSERT_EQ(log.size(), EmulatedUsbDevice::kKeptRecords);
  EXPECT_EQ(log.back().setup.index, 1 + (sent - 1) % 0x1000) << "the newest request is kept";
  // The oldest survivor is request number sent minus the limit. With a limit of 100, for instance,
  // 305 would be sent and numbers 205 to 304 kept.
  EXPECT_EQ(log.front().setup.index, 1 + (sent - EmulatedUsbDevice::kKeptRecords) % 0x1000);
}

TEST(Emulated_Capture_Board, KeepsOnlyTheNewestWritesOfAnEndpoint) {
  kr::test::ManualClock clock;
  kr::EmulatedUsbBackend bus;
  // A bare device with a single bulk output pipe is enough here; no board model answers.
  const std::vector<kr::UsbPipeInfo> pipes{{kr::UsbPipeType::Bulk, 0x01, 64, 0}};
  auto device = bus.plug(kr::EmulatedUsbDescription::make("emu:out", 0x0400, 0xD007, 1, pipes));
  kr::UsbError error;
  auto handle = bus.open("emu:out", error);
  ASSERT_TRUE(handle) << error.text;
  for (std::size_t i = 0; i < sent; ++i) {
    // The running number goes in low byte first, which tells packets apart beyond 255: 300 is sent
    // as 0x2C, 0x01.
    std::uint8_t command[2] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
    ASSERT_TRUE(handle->transfer(0x01, command, 2, 100ms).ok()) << i;
  }
  const auto written = device->takeOut(0x01);
  ASSERT_EQ(written.size(), EmulatedUsbDevice::kKeptRecords);
  EXPECT_EQ(written.back(), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(sent - 1),
                                                       static_cast<std::uint8_t>((sent - 1) >> 8)}));
  // Taking the writes also removes them, so a second call finds none.
  EXPECT_TRUE(device->takeOut(0x01).empty());
}

} // namespace
