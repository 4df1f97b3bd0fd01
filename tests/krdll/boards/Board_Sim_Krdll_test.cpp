// The simulated board end to end: the built library loaded by full path and
// driven through its exports in the order the host's hardware scan uses them.
#include "tests/krdll/boards/Krdll_Library.h"
#include "tests/support/KrdllHostSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kr::test::guiChanges;
using kr::test::Krdll_Library;
using kr::test::lastError;
using kr::test::Library_Folder;
using kr::test::recordGuiChange;

// Gives each test its own loaded library and image folder. A test calls folder.start() first,
// after any change to the settings, and then scan(), which leaves board 0 open for the calls that
// follow.
class Board_Sim_Krdll : public testing::Test {
protected:
  // Enumerates and opens the one simulated board; its DUT names.
  std::vector<std::string> scan() {
    // Callbacks stay off for the length of the scan and are turned on as its last step; the change
    // handler is registered in between.
    library.KrEnableCallbacks(0);
    library.KrBoardConfigureGuiChangeCallback(recordGuiChange);
    KrWord count = 0;
    char** names = nullptr;
    KrVersionNumber version{};
    // The exports return 1 for success and 0 for failure, the reverse of the manager's
    // open_board(), where 0 is success.
    EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u);
    EXPECT_EQ(count, 1u);
    // An EXPECT does not stop the function, and an ASSERT cannot be used in one that returns a
    // value, so this check keeps names[0] from being read when the count is wrong.
    if (count == 1) {
      EXPECT_STREQ(names[0], "Simulated capture board");
    }
    std::int32_t status = 0;
    KrVersionNumber firmware{};
    EXPECT_EQ(library.KrBoardOpen(0, nullptr, &status, &firmware), 1u);
    EXPECT_EQ(status, 255);
    EXPECT_EQ(firmware.Major, 255u);
    EXPECT_EQ(firmware.Minor, 255u);
    EXPECT_EQ(firmware.Release, 255u);
    EXPECT_EQ(firmware.Build, 255u);
    KrWord duts = 0;
    char** dut_names = nullptr;
    EXPECT_EQ(library.KrBoardDUTEnum(0, &duts, &dut_names), 1u);
    // The names are copied into strings, so the result does not depend on how long the library
    // keeps its own array.
    std::vector<std::string> result;
    for (KrWord i = 0; i < duts; ++i)
      result.emplace_back(dut_names[i]);
    library.KrEnableCallbacks(1);
    return result;
  }

  Krdll_Library library;
  Library_Folder folder;
};

TEST_F(Board_Sim_Krdll, WithoutSettingsTheSimulatedDutIsNamedSimulated) {
  // Replaces the settings with an empty element before the library starts. The file still exists,
  // so there is a simulated board, but its DUT falls back to the default name.
  std::ofstream(folder.image_directory() + "/scripts/__sim.xml") << "<sim/>";
  folder.start(library);
  EXPECT_EQ(scan(), std::vector<std::string>{"Simulated"});
}

TEST_F(Board_Sim_Krdll, HostScanLoadsTheFpgaAndTheRegisterPanelFollowsItsControls) {
  folder.start(library);
  ASSERT_EQ(scan(), std::vector<std::string>{"Simulated"});

  KrVersionNumber fpga{};
  ASSERT_EQ(library.KrBoardLoadFPGA(0, 0, nullptr, &fpga), 1u) << lastError(library);
  EXPECT_EQ(fpga.Major, 1u);
  EXPECT_EQ(fpga.Minor, 0u);

  char* title = nullptr;
  KrWord tabs = 0;
  Kr_Gui_Tab* tab_records = nullptr;
  ASSERT_EQ(library.KrBoardRegisterTabEnum(0, 0, &title, &tabs, &tab_records), 1u) << lastError(library);
  EXPECT_STREQ(title, "Simulated 16-bit ADC");
  ASSERT_EQ(tabs, 2u);
  EXPECT_STREQ(tab_records[1].caption, "Registers");

  KrWord controls = 0;
  KrControlDefinition* definitions = nullptr;
  ASSERT_EQ(library.KrBoardRegisterControlEnum(0, 0, 0, &controls, &definitions), 1u);
  ASSERT_EQ(controls, 3u);
  // Valid tabs are 0 and 1, so the tab count itself is the first index out of range. The refused
  // call also sets the control count to 0.
  EXPECT_EQ(library.KrBoardRegisterControlEnum(0, 0, tabs, &controls, &definitions), 0u);
  EXPECT_EQ(lastError(library), "GUI error");
  EXPECT_EQ(controls, 0u);

  // Fetched again because the refused call was given the same count and pointer.
  ASSERT_EQ(library.KrBoardRegisterControlEnum(0, 0, 0, &controls, &definitions), 1u);
  // A copy is edited, so the library's own record changes only through the control change call.
  KrControlDefinition divider = definitions[1];
  divider.SpinEdit.Value = 2;
  // Emptied so that a change recorded earlier cannot satisfy the search below.
  guiChanges().clear();
  ASSERT_EQ(library.KrBoardRegisterControlChange(0, 0, 0, 1, &divider), 1u) << lastError(library);
  EXPECT_NE(std::find(guiChanges().begin(), guiChanges().end(), std::pair<KrWord, KrWord>{0, 2}), guiChanges().end())
      << "the sample rate follows the divider";
  ASSERT_EQ(library.KrBoardRegisterControlEnum(0, 0, 0, &controls, &definitions), 1u);
  // Read back by a new enumeration: 100 / 2^2 = 25.
  EXPECT_DOUBLE_EQ(definitions[2].NumericEdit.Value, 25.0) << "100 MHz divided by 2 to the power 2";
}

TEST_F(Board_Sim_Krdll, CpuImageNamesAndUnlistedDutsAreRefused) {
  folder.start(library);
  scan();
  std::int32_t status = 0;
  KrVersionNumber firmware{};
  char image[] = "my.bix";
  // The board is already open from the scan, and an image name is refused all the same.
  EXPECT_EQ(library.KrBoardOpen(0, image, &status, &firmware), 0u);
  EXPECT_EQ(lastError(library), "User-provided CPU images not supported.");
  // The scan lists only "Simulated", so any other name has to be turned down.
  char unlisted[] = "unlisted";
  EXPECT_EQ(library.KrSetDut(0, 0, unlisted), 0u);
  EXPECT_EQ(lastError(library), "DUT not recognized");
}

TEST_F(Board_Sim_Krdll, EepromsThroughTheExports) {
  folder.start(library);
  scan();
  KrByte image[256] = {};
  ASSERT_EQ(library.KrBoardReadCypressEEPROM(0, 0, image, 256), 1u) << lastError(library);
  EXPECT_EQ(image[0], 0xC0);
  EXPECT_EQ(image[1], 0xFF);
  KrByte dut[256] = {};
  ASSERT_EQ(library.KrBoardReadDUTEEPROM(0, 0, dut, 256), 1u) << lastError(library);
  // The text starts at byte 1 and runs to the first zero, so byte 0 is skipped.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dut + 1)), "Simulated DUT");
}

} // namespace
