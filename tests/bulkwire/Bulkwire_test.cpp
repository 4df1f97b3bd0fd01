/*
 * Exercises Bulkwire against an emulated USB bus: which interface classes it accepts, how
 * enumeration assigns plugged devices to slots, and when it lets go of them. A test plugs boards
 * into the fixture's bus, registers GUIDs, enumerates, and then compares the device list, the
 * error text and the open-handle count kept by the emulated device. Registration has to come
 * before enumeration, since without a class nothing is found. Close releases devices but keeps the
 * classes, while Open drops both.
 */
#include "tests/support/EmulatedBus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace kr::test {
namespace {

using BulkwireTest = EmulatedBus;

// Makes distinct, well-formed GUID texts by printing n as the first eight hex digits: 99 gives a
// first group of 00000063. The result has 38 characters, which fits the array with its terminator.
std::string guidNumber(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-0000-0000-0000-000000000000}", n);
  return text;
}

TEST_F(BulkwireTest, RegistersEachGuidOnceAndRefusesTheThirtyThird) {
  Bulkwire usb;
  ASSERT_TRUE(usb.Register_GUID(kBoardGuid));
  EXPECT_TRUE(usb.Register_GUID(kBoardGuid));
  EXPECT_EQ(usb.GUID_Count(), 1);
  // kBoardGuid already holds one place, and registering it twice did not take a second, so
  // starting at 1 adds 31 more and fills the list to 32.
  for (int n = 1; n < Bulkwire::MaxGuids; ++n)
    ASSERT_TRUE(usb.Register_GUID(guidNumber(n).c_str())) << n;
  EXPECT_EQ(usb.GUID_Count(), 32);
  EXPECT_FALSE(usb.Register_GUID(guidNumber(99).c_str()));
  EXPECT_EQ(usb.GUID_Count(), 32);
  EXPECT_STREQ(usb.Last_Error_Text(), "Register_GUID: 28 32 device-interface GUIDs are registered already");
  EXPECT_TRUE(usb.Register_GUID(kBoardGuid)) << "a registered GUID is still accepted when the list is full";
  usb.Clear_GUIDs();
  EXPECT_EQ(usb.GUID_Count(), 0);
}

TEST_F(BulkwireTest, RefusesTextsThatAreNotGuids) {
  Bulkwire usb;
  // Each text breaks the form in one way: empty, no braces, no closing brace, a last group of 11
  // digits instead of 12, a G among the hex digits, and a plus sign where a hyphen belongs.
  for (const char* text : {"", "A0C18B8B-194E-4ddb-B688-DF8BB90414F0", "{A0C18B8B-194E-4ddb-B688-DF8BB90414F0",
                           "{A0C18B8B-194E-4ddb-B688-DF8BB90414F}", "{A0C18B8B-194E-4ddb-B688-DF8BB90414G0}",
                           "{A0C18B8B+194E-4ddb-B688-DF8BB90414F0}"}) {
    EXPECT_FALSE(usb.Register_GUID(text)) << text;
    EXPECT_EQ(usb.Last_Error_Code(), static_cast<unsigned long>(EINVAL));
  }
  EXPECT_FALSE(usb.Register_GUID(nullptr));
  EXPECT_EQ(usb.GUID_Count(), 0);
  EXPECT_STREQ(usb.Last_Error_Text(), "Register_GUID: 22 not a device-interface GUID in braces");
}

TEST_F(BulkwireTest, KeepsItsOwnCopyOfTheGuidText) {
  plugBoard("emu:1");
  Bulkwire usb;
  char text[64];
  // Text after the closing brace does not prevent registration, and the device later reports the
  // bare GUID without it.
  std::snprintf(text, sizeof text, "%s and a trailer", kBoardGuid);
  ASSERT_TRUE(usb.Register_GUID(text));
  // Overwriting the caller's buffer exposes a kept pointer: had the address been stored,
  // enumeration would now work with a row of x characters.
  std::memset(text, 'x', sizeof text - 1);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  EXPECT_STREQ(usb.Devices[0]->Device_GUID(), kBoardGuid);
}

TEST_F(BulkwireTest, FindsOnlyDevicesOfRegisteredClasses) {
  plugBoard("emu:1");
  // The ids of emu:2 belong to kOtherGuid and those of emu:3 to neither GUID, so the number found
  // goes 0, 1, 2 as classes are added and emu:3 never appears.
  bus.plug(EmulatedUsbDescription::make("emu:2", 0x1234, 0x5678, 1, boardPipes()));
  bus.plug(EmulatedUsbDescription::make("emu:3", 0x9999, 0x0001, 1, boardPipes()));
  Bulkwire usb;
  EXPECT_EQ(usb.Enumerate_Devices(), 0) << "no class registered";
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  EXPECT_EQ(usb.Devices[0]->VID, kBoardVendor);
  EXPECT_EQ(usb.Devices[0]->PID, kBoardProduct);
  EXPECT_EQ(usb.Devices[0]->bcdDevice, 0x0102u);
  usb.Register_GUID(kOtherGuid);
  EXPECT_EQ(paths(usb, usb.Enumerate_Devices()), (std::vector<std::string>{"emu:1", "emu:2"}));
}

TEST_F(BulkwireTest, DevicesKeepTheirSlotsAndANewOneTakesTheLowestFree) {
  plugBoard("emu:a");
  auto b = plugBoard("emu:b");
  plugBoard("emu:c");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(paths(usb, usb.Enumerate_Devices()), (std::vector<std::string>{"emu:a", "emu:b", "emu:c"}));
  USB_Device* c = usb.Devices[2];
  EXPECT_EQ(paths(usb, usb.Enumerate_Devices()), (std::vector<std::string>{"emu:a", "emu:b", "emu:c"}));
  EXPECT_EQ(usb.Devices[2], c) << "a device that stays keeps its object";

  bus.unplug("emu:b");
  EXPECT_EQ(paths(usb, usb.Enumerate_Devices()), (std::vector<std::string>{"emu:a", "emu:c"}));
  EXPECT_EQ(b->openHandles(), 0) << "the slot of an unplugged device closes its handle";

  plugBoard("emu:d");
  // The new board lands in slot 1, which emu:b left, so slots 0, 1 and 2 hold a, d and c. The
  // order follows the slots, not the time of plugging.
  EXPECT_EQ(paths(usb, usb.Enumerate_Devices()), (std::vector<std::string>{"emu:a", "emu:d", "emu:c"}));
  EXPECT_EQ(usb.Devices[2], c);
}

TEST_F(BulkwireTest, ADeviceInAFreedSlotShowsNothingOfTheDeviceBefore) {
  plugBoard("emu:1");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  usb.Register_GUID(kOtherGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  USB_Device* device = usb.Devices[0];
  ASSERT_EQ(device->VID, kBoardVendor);
  bus.unplug("emu:1");
  ASSERT_EQ(usb.Enumerate_Devices(), 0);

  auto locked = bus.plug(EmulatedUsbDescription::make("emu:2", 0x1234, 0x5678, 1, boardPipes()));
  // A device that cannot be opened cannot supply its own descriptors, so a non-zero id or a text
  // found below would be left over from emu:1. A device that opens would overwrite the fields and
  // hide this.
  locked->refuseOpen(UsbError::of(EACCES));
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  ASSERT_EQ(usb.Devices[0], device) << "the slot's object serves the new device";
  EXPECT_STREQ(device->Device_Path(), "emu:2");
  EXPECT_EQ(device->VID, 0u) << "the ids of the unplugged board are gone";
  EXPECT_EQ(device->PID, 0u);
  EXPECT_EQ(device->bcdUSB, 0u);
  EXPECT_EQ(device->bcdDevice, 0u);
  EXPECT_TRUE(device->Manufacturer.empty());
  EXPECT_TRUE(device->EndPoints.empty());
}

TEST_F(BulkwireTest, EnumerationOpensNothingTwice) {
  auto board = plugBoard("emu:1");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  EXPECT_EQ(board->openHandles(), 1);
  EXPECT_TRUE(board->claimed());
  // Recording the pipes again on the second enumeration without clearing them would give 4 here.
  EXPECT_EQ(usb.Devices[0]->EndPoints.size(), 2u);
}

TEST_F(BulkwireTest, WithoutClassesEnumerationReleasesEveryDevice) {
  auto board = plugBoard("emu:1");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  usb.Clear_GUIDs();
  // No plugged device matches an empty class list, so the board held until now is dropped as if it
  // had been unplugged.
  EXPECT_EQ(usb.Enumerate_Devices(), 0);
  EXPECT_EQ(board->openHandles(), 0);
  EXPECT_FALSE(board->claimed());
}

TEST_F(BulkwireTest, CloseAndOpenReleaseTheDevicesAndForgetTheClasses) {
  auto board = plugBoard("emu:1");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 1);
  EXPECT_TRUE(usb.Close());
  EXPECT_EQ(board->openHandles(), 0);
  EXPECT_EQ(usb.Devices[0], nullptr);
  EXPECT_EQ(usb.Enumerate_Devices(), 1) << "Close keeps the classes";
  // The enumeration just before has taken the board again, so the zero handles that follow show
  // that Open releases devices itself and does not rely on an earlier Close.
  EXPECT_TRUE(usb.Open());
  EXPECT_EQ(board->openHandles(), 0);
  EXPECT_EQ(usb.GUID_Count(), 0);
  EXPECT_EQ(usb.Enumerate_Devices(), 0);
}

TEST_F(BulkwireTest, CloseReleasesEverySlotItOwnsWhateverItsPositionInTheList) {
  auto a = plugBoard("emu:a");
  plugBoard("emu:b");
  auto c = plugBoard("emu:c");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  ASSERT_EQ(usb.Enumerate_Devices(), 3);
  // Removing the middle board makes slot number and list position differ: c sits in slot 2 but is
  // the second of two devices. A Close that visited only as many slots as there are devices would
  // stop early and leave c open.
  bus.unplug("emu:b");
  ASSERT_EQ(paths(usb, usb.Enumerate_Devices()), (std::vector<std::string>{"emu:a", "emu:c"}));
  ASSERT_EQ(c->openHandles(), 1) << "slot 2, listed second";
  usb.Close();
  EXPECT_EQ(a->openHandles(), 0);
  EXPECT_EQ(c->openHandles(), 0);
  EXPECT_FALSE(c->claimed());
}

TEST_F(BulkwireTest, ASecondObjectNeverTakesTheFirstOnesDevices) {
  auto board = plugBoard("emu:1");
  // Held by pointer so that it can be destroyed in mid-test while the second object lives on.
  auto first = std::make_unique<Bulkwire>();
  first->Register_GUID(kBoardGuid);
  ASSERT_EQ(first->Enumerate_Devices(), 1);
  USB_Device* held = first->Devices[0];

  Bulkwire second;
  // The second object goes through a full cycle of opening, enumerating and closing; none of these
  // steps may touch a handle that the first object owns.
  second.Open();
  second.Register_GUID(kBoardGuid);
  EXPECT_EQ(second.Enumerate_Devices(), 0);
  second.Close();
  EXPECT_EQ(board->openHandles(), 1);
  unsigned char byte = 0;
  unsigned long moved = 0;
  EXPECT_TRUE(held->Bulk_Write(0x01, &byte, 1, &moved)) << "the first object's device still works";

  first.reset();
  EXPECT_EQ(board->openHandles(), 0);
  ASSERT_EQ(second.Enumerate_Devices(), 1) << "a device freed by its owner is free for others";
  EXPECT_EQ(board->openHandles(), 1);
}

TEST_F(BulkwireTest, KeepsThirtyTwoDevicesAtMost) {
  // Two more boards than there are slots: the first 32, emu:0 to emu:31, are kept and the last two
  // are left out.
  for (int i = 0; i < 34; ++i)
    plugBoard("emu:" + std::to_string(i));
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  EXPECT_EQ(usb.Enumerate_Devices(), 32);
  EXPECT_STREQ(usb.Devices[31]->Device_Path(), "emu:31");
}

TEST_F(BulkwireTest, EnumerationFailuresLeaveTheirTextAndFindNothing) {
  plugBoard("emu:1");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  bus.failNextListing(UsbError::of(EIO, "the bus went away"));
  EXPECT_EQ(usb.Enumerate_Devices(), 0);
  // The texts have the form function/step: number text. The numbers are errno values as on Linux,
  // where EIO is 5.
  EXPECT_STREQ(usb.Last_Error_Text(), "Enumerate_Devices/ListDevices: 5 Input/output error: the bus went away");
  EXPECT_EQ(usb.Last_Error_Code(), static_cast<unsigned long>(EIO));
  // The fault was set for one listing, so the next enumeration finds the board without the object
  // being reset or its class registered again.
  EXPECT_EQ(usb.Enumerate_Devices(), 1);
}

TEST_F(BulkwireTest, WithoutTheShippedTableNothingIsFoundAndTheErrorSaysWhy) {
  // Replaces the fixture's setup with one that has no table, which makes the lookup fail with 2,
  // ENOENT. The check below searches for the start of the message, so whatever follows it may
  // vary.
  BulkwirePlatform::install(&bus, nullptr);
  plugBoard("emu:1");
  Bulkwire usb;
  usb.Register_GUID(kBoardGuid);
  EXPECT_EQ(usb.Enumerate_Devices(), 0);
  EXPECT_NE(
      std::string(usb.Last_Error_Text()).find("Enumerate_Devices/InterfaceTable: 2 cannot read the interface table"),
      std::string::npos)
      << usb.Last_Error_Text();
}

TEST_F(BulkwireTest, AssignmentCopiesClassesButNotDevices) {
  plugBoard("emu:1");
  Bulkwire first;
  first.Register_GUID(kBoardGuid);
  ASSERT_EQ(first.Enumerate_Devices(), 1);
  {
    // The inner scope makes the copy's destructor run while the original still holds the board,
    // which the last check depends on.
    Bulkwire copy;
    copy = first;
    EXPECT_EQ(copy.GUID_Count(), 1);
    EXPECT_EQ(copy.Devices[0], nullptr);
  }
  EXPECT_EQ(bus.device("emu:1")->openHandles(), 1) << "destroying the copy leaves the original's devices";
}

} // namespace
} // namespace kr::test
