// The simulated board run by device scripts end to end: the built library
// loaded by full path, its image map filing the simulated board under the
// sample scripts, the scripts compiled by the library's own engine against
// the library, and the host's scan driven through the exports. The scripts
// are compiled once: every test shares the one library, image directory and
// script cache, and the scan opens the board once for all of them.
#include "tests/krdll/boards/Krdll_Library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using kr::test::Krdll_Library;
using kr::test::Library_Folder;

struct Gui_Change {
  KrWord tab;
  KrWord control;
  std::string text;
  bool operator==(const Gui_Change&) const = default;
};

std::vector<Gui_Change>& gui_changes() {
  static std::vector<Gui_Change> changes;
  return changes;
}

KrBool gui_changed(KrHandle, KrHandle, KrWord tab, KrWord control, KrControlDefinition* definition) {
  gui_changes().push_back(
      {tab, control, definition && definition->Type == KrText && definition->Text.Text ? definition->Text.Text : "?"});
  return 1;
}

class Script_Board_Krdll : public testing::Test {
protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<Library_Folder>();
    std::filesystem::copy_file(std::string(KR_TEST_FIXTURES) + "/scripts/scripted_image_map.xml",
                               folder->image_directory() + "/scripts/image_map.xml",
                               std::filesystem::copy_options::overwrite_existing);
    // The simulated board carries the DUT that the sample DUT script is
    // filed under.
    std::ofstream(folder->image_directory() + "/scripts/__sim.xml")
        << R"(<sim vid="0xFFFF" pid="0xFFFF" did="0x0001" mem_size="0x100000" board_desc="Simulated capture board")"
           R"( dut_desc="simadc16 Simulated 16-bit ADC" data_params="15 0" fpga_image="simfpga" interface_id="255")"
           R"( fpga_clock_count="1000"/>)";
    ::setenv("KR5_SCRIPT_CACHE", (folder->image_directory() + "/../script_cache").c_str(), 1);
    library = std::make_unique<Krdll_Library>();
    folder->start(*library);
    scan_error = scan();
  }
  static void TearDownTestSuite() {
    library.reset();
    folder.reset();
  }
  void SetUp() override { ASSERT_EQ(scan_error, "") << folder->log(); }

  static std::string last_error() {
    char* text = nullptr;
    library->KrBoardReadLastError(0, &text);
    return text ? text : "";
  }

  // The host's scan of the one simulated board up to its DUT information;
  // what went wrong first, empty when nothing did.
  static std::string scan() {
    library->KrEnableCallbacks(0);
    library->KrBoardConfigureGuiChangeCallback(gui_changed);
    KrWord count = 0;
    char** names = nullptr;
    KrVersionNumber version{};
    if (library->KrBoardEnum(&count, &names, &version) != 1 || count != 1)
      return "enumeration found no board";
    if (std::string(names[0]) != "Simulated capture board (device scripts)")
      return std::string("board named ") + names[0];
    std::int32_t status = 0;
    KrVersionNumber firmware{};
    if (library->KrBoardOpen(0, nullptr, &status, &firmware) != 1)
      return "open: " + last_error();
    KrWord duts = 0;
    char** dut_names = nullptr;
    if (library->KrBoardDUTEnum(0, &duts, &dut_names) != 1)
      return "DUT enumeration: " + last_error();
    if (duts != 1 || std::string(dut_names[0]) != "simadc16")
      return "DUT list";
    KrVersionNumber fpga{};
    if (library->KrBoardLoadFPGA(0, 0, nullptr, &fpga) != 1)
      return "FPGA load: " + last_error();
    KrVersionNumber revision{};
    if (library->KrBoardReadDUTInfo(0, 0, &info, &revision) != 1)
      return "DUT information: " + last_error();
    library->KrEnableCallbacks(1);
    return "";
  }

  static std::unique_ptr<Library_Folder> folder;
  static std::unique_ptr<Krdll_Library> library;
  static std::string scan_error;
  static KrDUTInfo info;
};

std::unique_ptr<Library_Folder> Script_Board_Krdll::folder;
std::unique_ptr<Krdll_Library> Script_Board_Krdll::library;
std::string Script_Board_Krdll::scan_error;
KrDUTInfo Script_Board_Krdll::info{};

TEST_F(Script_Board_Krdll, DutInformationComesFromTheDutScript) {
  EXPECT_EQ(info.Type, 1u);
  ASSERT_EQ(info.capture_config_count, 1u);
  EXPECT_STREQ(info.capture_configs[0].Name, "Normal");
  EXPECT_EQ(info.capture_configs[0].BitSize, 16u);
  EXPECT_EQ(info.capture_configs[0].TransferMinSize, 256u);
  EXPECT_EQ(info.capture_configs[0].TransferMaxSize, 65536u);
  KrVersionNumber settings{};
  KrVersionNumber script{};
  ASSERT_EQ(library->KrGetScriptVerions(0, 0, &settings, &script), 1u) << last_error();
  EXPECT_EQ(script.Major, 1u);
  KrDouble frequency = 0;
  ASSERT_EQ(library->KrGetSamplingFrequency(0, 0, 0, &frequency), 1u) << last_error();
  EXPECT_GT(frequency, 0.0);
}

// A control change runs the script's entry, which reports its status text
// as changed through the library's request handler.
TEST_F(Script_Board_Krdll, RegisterPanelAndControlChangeRunTheScript) {
  char* title = nullptr;
  KrWord tabs = 0;
  Kr_Gui_Tab* tab_list = nullptr;
  ASSERT_EQ(library->KrBoardRegisterTabEnum(0, 0, &title, &tabs, &tab_list), 1u) << last_error();
  EXPECT_STREQ(title, "Simulated 16-bit ADC");
  ASSERT_EQ(tabs, 1u);
  EXPECT_STREQ(tab_list[0].caption, "ADC");
  KrWord count = 0;
  KrControlDefinition* controls = nullptr;
  ASSERT_EQ(library->KrBoardRegisterControlEnum(0, 0, 0, &count, &controls), 1u) << last_error();
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(controls[0].ComboBox.Caption, "Power mode");
  EXPECT_STREQ(controls[2].Text.Text, "Power: Off");
  KrControlDefinition power = controls[0];
  KrWord other_count = 0;
  KrControlDefinition* other_controls = nullptr;
  EXPECT_EQ(library->KrBoardRegisterControlEnum(0, 0, 1, &other_count, &other_controls), 0u)
      << "the script has one tab";

  power.ComboBox.ItemSelected = 2;
  gui_changes().clear();
  ASSERT_EQ(library->KrBoardRegisterControlChange(0, 0, 0, 0, &power), 1u) << last_error();
  EXPECT_EQ(gui_changes(), (std::vector<Gui_Change>{{0, 2, "Power: Low power"}}));
  ASSERT_EQ(library->KrBoardRegisterControlEnum(0, 0, 0, &count, &controls), 1u);
  EXPECT_STREQ(controls[2].Text.Text, "Power: Low power");
}

// Register access goes to the script's register image; what the script
// refuses stays a failure.
TEST_F(Script_Board_Krdll, RegisterAccessRunsTheScript) {
  ASSERT_EQ(library->KrNewestHardwareWrite(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x20, 8, 3), 1u) << last_error();
  KrWord value = 0;
  ASSERT_EQ(library->KrNewestHardwareRead(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x20, 8, &value), 1u) << last_error();
  EXPECT_EQ(value, 3u);
  ASSERT_EQ(library->KrNewestHardwareRead(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x00, 8, &value), 1u);
  EXPECT_EQ(value, 0x5Au) << "the chip id the script set";
  EXPECT_EQ(library->KrNewestHardwareRead(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x20, 12, &value), 0u);
  EXPECT_EQ(library->KrNewestHardwareWrite(0, 0, KR_DEBUG_ACCESS_I2C, 0, 0, 8, 0x20, 8, 1), 0u);
}

TEST_F(Script_Board_Krdll, CaptureDeliversAWholeBlock) {
  Kr_Capture_Request request{};
  request.TransferSize = 4096;
  request.DataFormat = KrOffsetBinaryFormat;
  std::vector<std::uint32_t> samples(4096, 0xFFFFFFFF);
  std::uint32_t done = 0;
  ASSERT_EQ(library->KrBoardWriteCaptureStart(0, 0, &request), 1u) << last_error();
  ASSERT_EQ(library->KrBoardReadCaptureData(0, 0, samples.data(), 4096, &done), 1u) << last_error();
  EXPECT_EQ(library->KrBoardWriteCaptureEnd(0, 0), 1u) << last_error();
  EXPECT_EQ(done, 1u);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::uint32_t s) { return s <= 0xFFFF; }));
  EXPECT_GT(std::count_if(samples.begin(), samples.end(), [](std::uint32_t s) { return s != 0; }), 4000);
}

} // namespace
