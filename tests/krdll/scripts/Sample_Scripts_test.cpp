// The scripted simulated board and DUT shipped in the image directory, run
// through the engine against the shipped common script files.
#include "krdll/scripts/Script_Engine.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// C linkage and default visibility export the plain name, so that code loaded at run time can look
// it up. Marks are ignored in this test.
extern "C" __attribute__((visibility("default"))) void test_mark(const char*) {}

namespace {

namespace fs = std::filesystem;
using kr::test::DebugLogCapture;

// Filled by record_change and cleared just before the step whose changes are compared.
std::vector<std::string> changes;

// Notes each change as the control index and its new text, for example "2 Power: Normal", or "?"
// if there is no definition or it is not a text control. The payload is read as a GUI change
// without a look at the message id, so the scripts run here should send no other kind of request.
// Copying into a std::string keeps the text after the call returns.
Interface_Ret record_change(Request_Handler_Data, Request_Message* message, Request_Response*) {
  const KrControlDefinition* definition = message->data.propagate_gui_changed.control_def;
  changes.push_back(std::to_string(message->data.propagate_gui_changed.control_index) + " " +
                    (definition && definition->Type == KrText ? definition->Text.Text : "?"));
  return INTERFACE_RET_OK;
}

TEST(Sample_Scripts, ScriptedSimulatedAdcRunsEveryEntry) {
  // The source root is two levels above the fixtures directory; the API headers and the shipped
  // image are found from there.
  const fs::path source = fs::path(KR_TEST_FIXTURES).parent_path().parent_path();
  // mkdtemp replaces the six X characters in place, which is why the path is a writable string and
  // holds the real directory name afterwards.
  std::string cache = (fs::temp_directory_path() / "kr_sample_scripts_XXXXXX").string();
  ASSERT_NE(::mkdtemp(cache.data()), nullptr);
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  Script_Engine& engine = Script_Engine::instance();
  engine.set_build_settings({"", (source / "krdll" / "api").string(), cache});
  const std::string image = (source / "hardware").string();
  const std::string scripts = image + "/scripts/";
  engine.init("", image);
  engine.set_request_handler(nullptr, record_change);

  Cypress_Eeprom eeprom{};
  eeprom.vid = 0xFFFF;
  Dut_Eeprom dut_eeprom{};
  std::strcpy(dut_eeprom.data_params, "15 0");
  // The board must be loaded and initialised before the DUT on it. Both calls take a wildcard
  // pattern for the candidate scripts as well as the path of the script itself.
  ASSERT_EQ(engine.init_board(&eeprom, 0, scripts + "scripted*.brd.cpp", scripts + "scripted.brd.cpp"), 0)
      << log.text();
  ASSERT_EQ(engine.execute_board_initialization(0), 0);
  ASSERT_EQ(engine.init_dut(&dut_eeprom, nullptr, 0, 0, scripts + "scripted_simfpga_simadc16*.dut.cpp",
                            scripts + "scripted_simfpga_simadc16.dut.cpp"),
            0)
      << log.text();

  // Starts as the wrong answer, so the check below passes only if the call really stores the type.
  Script_Device_Type type = SCRIPT_DEVICE_DAC;
  EXPECT_EQ(engine.get_type(0, 0, &type), 0);
  EXPECT_EQ(type, SCRIPT_DEVICE_ADC);
  KrWord count = 0;
  Kr_Gui_Tab* tabs = nullptr;
  KrString title = nullptr;
  ASSERT_EQ(engine.gui_tab_enum(0, 0, &count, &tabs, &title), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(title, "Simulated 16-bit ADC");
  KrControlDefinition* controls = nullptr;
  ASSERT_EQ(engine.gui_control_enum(0, 0, 0, &count, &controls), 0);
  // An ASSERT, because controls[2] and controls[0] are read next and need all three entries.
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(controls[2].Text.Text, "Power: Off");

  // A new power mode lands in the register image and updates the status text.
  KrControlDefinition power = controls[0];
  // Selects the second entry in a copy, so the change reaches the engine through
  // gui_control_change alone.
  power.ComboBox.ItemSelected = 1;
  changes.clear();
  EXPECT_EQ(engine.gui_control_change(0, 0, 0, 0, &power), 0);
  EXPECT_EQ(changes, std::vector<std::string>{"2 Power: Normal"});
  KrWord value = 0;
  // The selected index 1 must now be stored at address 0x10.
  EXPECT_EQ(engine.general_access_rd(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x10, 8, &value), 0);
  EXPECT_EQ(value, 1u);
  // Only the low 8 bits of the nine in 0x1FF fit the data width, so 0xFF is read back. Asking for
  // 12 bits is refused with an error instead of being cut.
  EXPECT_EQ(engine.general_access_wr(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x20, 8, 0x1FF), 0);
  EXPECT_EQ(engine.general_access_rd(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x20, 8, &value), 0);
  EXPECT_EQ(value, 0xFFu);
  EXPECT_EQ(engine.general_access_rd(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x20, 12, &value),
            INTERFACE_RET_ERROR_BITWIDTH_INVALID);

  Kr_Capture_Configuration* configurations = nullptr;
  Kr_Priv_Cap_Config* hardware = nullptr;
  ASSERT_EQ(engine.get_capture_parameters(0, 0, &count, &configurations, &hardware), 0);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(configurations[0].BitSize, 16u);
  // With 16-bit samples packed back to back, the second one starts at bit 16.
  EXPECT_EQ(hardware[0].sample_lsb_positions[1], 16u);
  KrDouble frequency = 0;
  EXPECT_EQ(engine.get_clock_frequency(0, 0, &frequency), 0);
  // 100e6 is a whole number that a double holds exactly, so no tolerance is needed.
  EXPECT_EQ(frequency, 100e6);
  KrString version = nullptr;
  EXPECT_EQ(engine.version(0, 0, &version), 0);
  EXPECT_STREQ(version, "1.0.0.0");

  // The board is ended and the engine cleared before the cache directory is deleted, so the engine
  // is not asked to work with files already gone.
  EXPECT_EQ(engine.end_board(0), 0);
  engine.scratch_all();
  fs::remove_all(cache);
}

} // namespace
