#pragma once

#include "platform/usb/EmulatedUsbBackend.h"
#include "platform/usb/UsbInterfaceTable.h"
#include "tests/support/ManualClock.h"
#include "bulkwire/Bulkwire.h"
#include "bulkwire/BulkwirePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr::test {

// A bus of emulated devices behind every Bulkwire object of the test, on a
// manual clock. Two classes: boards (0400:2007) and others (1234:5678).
class EmulatedBus : public ::testing::Test {
protected:
  static constexpr const char* kBoardGuid = "{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}";
  static constexpr const char* kOtherGuid = "{5F203229-5063-4d62-B30B-8E81C3A529CB}";
  static constexpr std::uint16_t kBoardVendor = 0x0400;
  static constexpr std::uint16_t kBoardProduct = 0x2007;

  EmulatedBus() {
    UsbError error;
    table = UsbInterfaceTable::parse(std::string(kBoardGuid) + " 0400:2007\n" + kOtherGuid + " 1234:5678\n", error);
    BulkwirePlatform::install(&bus, &table);
  }
  ~EmulatedBus() override { BulkwirePlatform::install(nullptr, nullptr); }

  static std::vector<UsbPipeInfo> boardPipes() {
    return {{UsbPipeType::Bulk, 0x82, 512, 0}, {UsbPipeType::Bulk, 0x01, 512, 0}};
  }

  std::shared_ptr<EmulatedUsbDevice> plugBoard(const std::string& path, std::vector<UsbPipeInfo> pipes = boardPipes()) {
    return bus.plug(EmulatedUsbDescription::make(path, kBoardVendor, kBoardProduct, 0x0102, std::move(pipes)));
  }

  // The paths of the devices a Bulkwire object lists, in its order.
  static std::vector<std::string> paths(const Bulkwire& usb, int count) {
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
      result.push_back(usb.Devices[i]->Device_Path());
    return result;
  }

  ManualClock clock;
  EmulatedUsbBackend bus;
  UsbInterfaceTable table;
};

} // namespace kr::test
