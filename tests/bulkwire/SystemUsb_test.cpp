/*
 * Runs Bulkwire on the machine's own USB stack, so the results depend on what is plugged in. The
 * fixture loads the shipped interface table and installs it; the tests then compare what Bulkwire
 * enumerates with a count made directly from the backend's device listing. Describing a real board
 * is left to an opt-in test.
 */
#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbInterfaceTable.h"
#include "bulkwire/Bulkwire.h"
#include "bulkwire/BulkwirePlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace kr {
namespace {

const char* guids[] = {"{5F203229-5063-4d62-B30B-8E81C3A529CB}", "{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}"};

// Bulkwire on the system's USB stack with the shipped table.
class SystemUsbTest : public ::testing::Test {
protected:
  SystemUsbTest() {
    UsbError error;
    table = UsbInterfaceTable::load(KR_TEST_FIXTURES "/../../bulkwire/Bulkwire.interfaces", error);
    EXPECT_FALSE(error.failed()) << error.text;
    BulkwirePlatform::install(nullptr, &table);
  }
  // The table was installed by address, so it is taken out here, before the member itself is
  // destroyed.
  ~SystemUsbTest() override { BulkwirePlatform::install(nullptr, nullptr); }

  // Capture boards the system lists, whether or not Bulkwire may open them.
  int boardsListed() {
    UsbError error;
    int count = 0;
    // Counts matches per GUID, so a device that the table carried under both GUIDs would add 2.
    for (const auto& device : BulkwirePlatform::backend().listDevices(error))
      for (const char* guid : guids)
        count += table.carries(*InterfaceGuid::parse(guid), device.vendorId, device.productId) ? 1 : 0;
    return count;
  }

  UsbInterfaceTable table;
};

TEST_F(SystemUsbTest, FindsExactlyTheBoardsThatArePlugged) {
  Bulkwire usb;
  usb.Open();
  for (const char* guid : guids)
    ASSERT_TRUE(usb.Register_GUID(guid));
  // With no board plugged in both sides are 0, so this also passes on a machine without the
  // hardware.
  EXPECT_EQ(usb.Enumerate_Devices(), boardsListed()) << usb.Last_Error_Text();
  usb.Close();
}

// Needs a capture board and KR_USB_REAL_BOARD=1 (and the udev rule, or root).
TEST_F(SystemUsbTest, OpensAndDescribesAPluggedBoard) {
  if (std::getenv("KR_USB_REAL_BOARD") == nullptr)
    GTEST_SKIP() << "set KR_USB_REAL_BOARD=1 with a capture board plugged in";
  if (boardsListed() == 0)
    GTEST_SKIP() << "no capture board is plugged in";
  Bulkwire usb;
  usb.Open();
  for (const char* guid : guids)
    usb.Register_GUID(guid);
  ASSERT_GE(usb.Enumerate_Devices(), 1);
  USB_Device* board = usb.Devices[0];
  ASSERT_TRUE(board->Init_Device()) << usb.Last_Error_Text();
  EXPECT_EQ(board->VID, 0x0400u);
  for (const EndPoint& pipe : board->EndPoints)
    EXPECT_TRUE(pipe.PipeType == EndPoint::Bulk || pipe.PipeType == EndPoint::Interrupt);
  std::cout << "board " << board->Device_Path() << " \"" << board->Manufacturer << "\" \"" << board->Product
            << "\" with " << board->EndPoints.size() << " pipes\n";
  usb.Close();
}

} // namespace
} // namespace kr
