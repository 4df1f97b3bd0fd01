/*
 * Drives a simulated board through the manager and checks how script and XML descriptions are
 * chosen, loaded and reported. A test first changes files in its image directory, then calls
 * board() for a bare bring-up or loaded_board() to load the FPGA as well. Results are read from
 * the board's registers, sequences and last_error(), and from the calls the script host recorded.
 * Tests with several cases reset the manager before touching the files, so each case comes up
 * afresh.
 */
#include "Manager_Test_Support.h"

#include "krdll/description/sequences/Hw_Interface.h"
#include "krdll/description/registers/Registers.h"

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// The simulated board with the shipped descriptions, brought up through the
// manager; tests add or remove description files first.
class Board_Description_Test : public Manager_Test {
protected:
  // Brings the board up in the order start, poll, enumerate. The reference belongs to the manager,
  // so it ends at manager.reset(); calling this again brings up a new board.
  Board& board() {
    start();
    manager->poll();
    KrWord count = 0;
    enumerate(count);
    EXPECT_EQ(count, 1u);
    return manager->board(0);
  }
  // load_fpga returns 0 on success. A failure is only recorded, and the test goes on with the
  // board as it is.
  Board& loaded_board() {
    Board& b = board();
    KrVersionNumber version{};
    EXPECT_EQ(b.load_fpga(0, "", &version), 0) << b.last_error();
    return b;
  }
  std::vector<std::string>& script_calls() { return services->script_host.calls; }
  // Matches the whole recorded string, so the file name must be part of call.
  bool called(const std::string& call) {
    return std::find(script_calls().begin(), script_calls().end(), call) != script_calls().end();
  }
};

TEST_F(Board_Description_Test, BoardScriptWinsOverBoardXml) {
  images.write("scripts/sim.brd.cpp", std::string("// board script\n"));
  Board& b = board();
  // The shipped board XML is still present; the script takes precedence.
  EXPECT_FALSE(b.xml_mode());
  EXPECT_TRUE(called("init_board sim.brd.cpp"));
  EXPECT_TRUE(called("execute_board_initialization")) << "the script configures the lines";
}

TEST_F(Board_Description_Test, XmlBoardLoadsItsDutRegistersAndBoots) {
  Board& b = loaded_board();
  EXPECT_TRUE(b.xml_mode());
  EXPECT_NE(b.root()->registers()->find_register("chip_id", false), nullptr);
  KrString title = nullptr;
  KrWord tabs = 0;
  Kr_Gui_Tab* records = nullptr;
  ASSERT_TRUE(b.gui_tab_enum(0, &title, &tabs, &records));
  EXPECT_STREQ(title, "Simulated 16-bit ADC");
  ASSERT_EQ(tabs, 2u);
  EXPECT_STREQ(records[0].caption, "Main");
  KrWord controls = 0;
  KrControlDefinition* definitions = nullptr;
  ASSERT_TRUE(b.gui_control_enum(0, 0, &controls, &definitions));
  EXPECT_EQ(controls, 3u);
  // tabs is one past the last valid index. The refused call also sets the control count back to 0,
  // so a caller can't walk a stale list.
  EXPECT_FALSE(b.gui_control_enum(0, tabs, &controls, &definitions));
  EXPECT_STREQ(b.last_error(), "GUI error");
  EXPECT_EQ(controls, 0u);
  EXPECT_FALSE(b.dac_command(0, KR_DAC_CMD_START_SOURCING, nullptr));
  EXPECT_STREQ(b.last_error(), "Not currently suppored for XML");
}

TEST_F(Board_Description_Test, ControlChangeRunsItsActionsAndReportsTheOtherControls) {
  Board& b = loaded_board();
  KrWord controls = 0;
  KrControlDefinition* definitions = nullptr;
  ASSERT_TRUE(b.gui_control_enum(0, 0, &controls, &definitions));
  // Edited as a copy, so the register can change only through gui_control_change and not through
  // the board's own definition.
  KrControlDefinition divider = definitions[1];
  ASSERT_EQ(divider.Type, KrSpinEdit);
  divider.SpinEdit.Value = 3;
  // Drops earlier notices so that those found below come from this change.
  host_record().gui_changes.clear();
  ASSERT_TRUE(b.gui_control_change(0, 0, 1, &divider)) << b.last_error();
  // The shift binds tighter than the mask: bits 6..4 of the register hold the divider, here 3.
  EXPECT_EQ(b.root()->registers()->find_register("power", false)->value() >> 4 & 7, 3u);
  const auto& changes = host_record().gui_changes;
  EXPECT_NE(std::find(changes.begin(), changes.end(), std::pair<KrWord, KrWord>{0, 2}), changes.end())
      << "the sample rate follows the divider";
  EXPECT_FALSE(b.gui_control_change(0, 9, 0, &divider));
  EXPECT_STREQ(b.last_error(), "Invalid tab");
  EXPECT_FALSE(b.gui_control_change(0, 0, 9, &divider));
  EXPECT_STREQ(b.last_error(), "Invalid control");
}

TEST_F(Board_Description_Test, DutScriptFallbacksInScriptMode) {
  // Cases run from the most specific description to none: a script for this very DUT, register XML
  // if board XML exists too, the generic script, then the error. The first case keeps the board
  // XML, which shows that the DUT script wins over it.
  const struct {
    const char* name;
    std::vector<std::string> files; // beside sim.brd.cpp
    bool remove_board_xml;
    const char* expected_call;
    bool xml_mode;
    const char* error;
  } cases[] = {
      {"DUT script", {"sim_simfpga_simulated.dut.cpp"}, false, "init_dut sim_simfpga_simulated.dut.cpp", false, ""},
      {"register XML with board XML switches to XML", {}, false, "", true, ""},
      {"register XML without board XML: generic",
       {"sim_generic.dut.cpp"},
       true,
       "init_dut sim_generic.dut.cpp",
       false,
       ""},
      {"nothing at all", {}, true, "", false, "Generic DUT script not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old manager goes before the files change, so the next board() starts from the new set.
    manager.reset();
    images.write("scripts/sim.brd.cpp", std::string("//\n"));
    for (const auto& file : c.files)
      images.write("scripts/" + file, std::string("//\n"));
    if (c.remove_board_xml)
      images.remove("scripts/sim.brd.xml");
    Board& b = board();
    // Forgets the calls of the bring-up; only those of the DUT load count.
    script_calls().clear();
    // An empty error text stands for expected success.
    EXPECT_EQ(b.load_dut_script_file(0), std::string(c.error).empty()) << b.last_error();
    if (*c.expected_call) {
      EXPECT_TRUE(called(c.expected_call));
    }
    EXPECT_EQ(b.xml_mode(), c.xml_mode);
    if (*c.error) {
      EXPECT_STREQ(b.last_error(), c.error);
    }
    for (const auto& file : c.files)
      images.remove("scripts/" + file);
    // Takes the shipped file from a fresh image directory, since an earlier case may have removed
    // it from this one.
    images.write("scripts/sim.brd.xml", Image_Directory().read("scripts/sim.brd.xml"));
  }
}

TEST_F(Board_Description_Test, DutLoadsOnceAndBootsEachTimeAsked) {
  images.write("scripts/sim.brd.cpp", std::string("//\n"));
  images.write("scripts/sim_simfpga_simulated.dut.cpp", std::string("//\n"));
  Board& b = board();
  script_calls().clear();
  // The second argument asks for the boot. Two of three calls set it, so the DUT initialization
  // runs twice while the script is loaded once.
  ASSERT_TRUE(b.load_dut(0, true));
  ASSERT_TRUE(b.load_dut(0, true));
  ASSERT_TRUE(b.load_dut(0, false));
  EXPECT_EQ(std::count(script_calls().begin(), script_calls().end(), "init_dut sim_simfpga_simulated.dut.cpp"), 1);
  EXPECT_EQ(std::count(script_calls().begin(), script_calls().end(), "execute_dut_initialization"), 2);
}

TEST_F(Board_Description_Test, ForcedDutMustBeListed) {
  Board& b = loaded_board();
  // The refused name must not cost the board its own description, whose power_up sequence is
  // looked up next.
  EXPECT_FALSE(b.force_dut(0, "unlisted"));
  EXPECT_STREQ(b.last_error(), "DUT not recognized");
  EXPECT_NE(b.root()->interface()->find_seq("power_up", false), nullptr) << "the board description was reloaded";
  ASSERT_TRUE(b.force_dut(0, "Simulated"));
  EXPECT_STREQ(b.dut_eeprom()->dut_full_name, "Simulated DUT");
  EXPECT_STREQ(b.dut_eeprom()->data_params, "7 0");
  char* names = nullptr;
  char* descriptions = nullptr;
  ASSERT_TRUE(b.supported_duts(&names, &descriptions));
  EXPECT_STREQ(names, "Simulated");
  EXPECT_STREQ(descriptions, "Simulated DUT");
}

TEST_F(Board_Description_Test, BrokenDescriptionLeavesTheBoardUsableAndSaysWhere) {
  const struct {
    const char* name;
    const char* document;
    const char* where;
  } cases[] = {
      {"malformed", "<kr5>\n<registers>\n<register id=\"a\"\n</kr5>\n", "line 4"},
      {"unknown element", "<kr5>\n<boot_seq>\n<action_nonsense/>\n</boot_seq>\n</kr5>\n", "line 3, element boot_seq"},
      {"dangling reference",
       "<kr5>\n<registers>\n<register id=\"r\" addr=\"1\" default=\"nowhere:at_all\" address_space=\"spi\"/>\n"
       "</registers>\n</kr5>\n",
       "sim_simfpga_simulated.reg.xml"},
      {"bad bit range",
       "<kr5>\n<registers>\n<register id=\"r\" addr=\"1\" address_space=\"spi\">\n"
       "<bitfield id=\"b\" start_bit=\"30\" num_bits=\"8\"/>\n</register>\n</registers>\n</kr5>\n",
       "sim_simfpga_simulated.reg.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager.reset();
    images.write("scripts/sim_simfpga_simulated.reg.xml", std::string(c.document));
    Board& b = board();
    KrVersionNumber version{};
    // The result is left unchecked; the error text and the board's state below are what count.
    b.load_fpga(0, "", &version);
    const std::string error = b.last_error();
    EXPECT_NE(error.find("sim_simfpga_simulated.reg.xml"), std::string::npos) << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_NE(error.find("element"), std::string::npos) << error;
    // Two of the documents do declare r, so finding it would mean that part of a failed file was
    // kept.
    EXPECT_EQ(b.root()->registers()->find_register("r", false), nullptr) << "nothing half-loaded";
    EXPECT_NE(b.root()->interface()->find_seq("power_up", false), nullptr) << "the board description stays";
    // This register is not in the broken file, so it comes from a description that must survive.
    EXPECT_NE(b.root()->registers()->find_register("general_access_data", false), nullptr);
    EXPECT_TRUE(b.check_firmware_active());
  }
}

} // namespace
} // namespace kr::test
