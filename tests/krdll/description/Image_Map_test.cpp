/*
 * Checks the image map, which turns a board's identity into the file names to load. The fixture
 * document supplies boards, DUTs, FPGAs and exception rules; a resolution finds the board by VID,
 * PID and DID, then uses a matching exception's name or else a default built from the board's
 * nickname. The three catalogues differ in how they match, and an entry that is not found is
 * reported by a thrown exception. The loading tests at the end use documents in strings and check
 * the log.
 */
#include "krdll/description/board/Dut_Unknown.h"
#include "krdll/description/board/Fpga_Unknown.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/board/Vid_Pid_Unknown.h"
#include "tests/support/DescriptionTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using kr::test::DebugLogCapture;
using kr::test::load;

// Loads the shared fixture document anew for each test, so the expected names and numbers below
// depend on its entries and on their order.
class Image_Map_Test : public testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(root_.load_description_file(KR_TEST_FIXTURES "/description/image_map.xml")); }

  Image_Map& map() { return *root_.image_map(); }
  Board_Properties& boards() { return *map().board_properties(); }

  Root root_;
};

TEST_F(Image_Map_Test, BoardWithoutDeviceIdServesEveryOtherDeviceId) {
  EXPECT_EQ(boards().find_board_property(0x1111, 0x2222, 0)->nick(), "Brd1");
  EXPECT_EQ(boards().find_board_property(0x1111, 0x2222, 0x7777)->nick(), "Brd1");
  // An exact device id is tried ahead of the entry without one, so 0x1234 gives Brd1Rev2 while
  // 0x7777 falls back to Brd1.
  EXPECT_EQ(boards().find_board_property(0x1111, 0x2222, 0x1234)->nick(), "Brd1Rev2")
      << "its own entry takes precedence; the duplicate key is not stored";
  EXPECT_EQ(boards().find_board_property(0x3333, 0x4444, 0)->nick(), "Brd3");
  EXPECT_THROW(boards().find_board_property(0x3333, 0x4444, 1), Vid_Pid_Unknown) << "no entry without a DID";
  EXPECT_THROW(boards().find_board_property(0x1111, 0x2223, 0), Vid_Pid_Unknown);
}

TEST_F(Image_Map_Test, BoardAttributesAndDefaults) {
  const Board_Property& brd1 = *boards().find_board_property(0x1111, 0x2222, 0);
  // An entry without a device id holds 0x10000, one above the largest 16-bit id, so it cannot be
  // mistaken for a real one.
  EXPECT_EQ(brd1.did(), 0x10000);
  EXPECT_EQ(brd1.friendly_name(), "Capture board");
  EXPECT_STREQ(brd1.duts(), "adc1,adc2");
  // An absent list is a null pointer, not an empty string, so callers must test it before reading.
  EXPECT_EQ(brd1.dut_descs(), nullptr);
  EXPECT_TRUE(brd1.fmc_eeprom());
  EXPECT_FALSE(brd1.replace());
  EXPECT_EQ(brd1.cyp_eeprom_dev_addr(), 0x50);
  EXPECT_EQ(brd1.cyp_eeprom_addr_width(), 8);
  EXPECT_EQ(brd1.dut_eeprom_dev_addr(), 0x57);
  EXPECT_EQ(brd1.fpga_programmer(), 1);

  const Board_Property& rev2 = *boards().find_board_property(0x1111, 0x2222, 0x1234);
  EXPECT_EQ(rev2.cyp_eeprom_addr_width(), 16);
  EXPECT_TRUE(rev2.replace());
  const Board_Property& brd3 = *boards().find_board_property(0x3333, 0x4444, 0);
  EXPECT_EQ(brd3.dut_eeprom_dev_addr(), 0x52);
  EXPECT_EQ(brd3.fpga_programmer(), 2);
  EXPECT_EQ(brd3.fpga(), "none");
}

TEST_F(Image_Map_Test, DutFoundByLowerCaseSubstringInDocumentOrder) {
  Dut_Properties& duts = *map().dut_properties();
  // The searched name is lower-cased first: "board-abc12-rev2" contains both "abc12" and "abc",
  // and the entry listed first wins. A more specific name therefore has to stand before a shorter
  // one it contains.
  EXPECT_EQ(duts.find_dut_property("Board-ABC12-rev2")->name(), "abc12");
  EXPECT_EQ(duts.find_dut_property("ABC34")->name(), "abc") << "an entry written in capitals never matches";
  EXPECT_THROW(duts.find_dut_property("other"), Dut_Unknown);

  EXPECT_TRUE(duts.find_dut_property("abc12")->clock_check()) << "absent clock_check";
  EXPECT_FALSE(duts.find_dut_property("abc99")->clock_check());
  EXPECT_FALSE(duts.find_dut_property("xyz")->clock_check()) << "\"yes\" is not true";
}

TEST_F(Image_Map_Test, FpgaFoundByExactName) {
  Fpga_Properties& fpgas = *map().fpga_properties();
  EXPECT_TRUE(fpgas.find_fpga_property("xc3s")->legacy_capture_supported());
  EXPECT_EQ(fpgas.find_fpga_property("xc3s")->legacy_warning(), "old image");
  EXPECT_TRUE(fpgas.find_fpga_property("xc6s")->io_2_5v()) << "the first entry of a name stays";
  // Unlike DUT names, FPGA names are compared with their case and in full.
  EXPECT_THROW(fpgas.find_fpga_property("XC3S"), Fpga_Unknown);
}

TEST_F(Image_Map_Test, NameResolutions) {
  // Fixes the board and CPU so that the calls below vary just the FPGA, the DUT and the full DUT
  // name.
  const auto fpga = [&](const std::string& fpga_name, const std::string& dut, const std::string& full = "") {
    return map().resolve_fpga_name(0x1111, 0x2222, 0, "fx2", fpga_name, dut, full, "", "");
  };
  // No exception applies, so nickname, FPGA and DUT are joined with underscores in lower case.
  EXPECT_EQ(fpga("Fx3", "Dut7"), "brd1_fx3_dut7");
  // A board name is the bare nickname with its capitals kept; FPGA and DUT are not joined to it.
  EXPECT_EQ(map().resolve_board_name(0x1111, 0x2222, 0, "", "Fx2", "Dut7", "", "", ""), "Brd1");
  EXPECT_EQ(fpga("FX2", "Dut7"), "alt") << "first match wins, its override in lower case";
  // The full DUT name alone selects this override; FPGA "xc" and DUT "d" would otherwise give
  // brd1_xc_d.
  EXPECT_EQ(fpga("xc", "d", "Board-REV9"), "rev9_image");
  EXPECT_EQ(map().resolve_fpga_name(0x1111, 0x2222, 0x1234, "fx2", "Fx2", "Dut7", "", "", ""), "brd1rev2_fx2_dut7")
      << "the exception names another board";

  EXPECT_EQ(map().resolve_cpu_name(0x3333, 0x4444, 0, "fx3", "", "", "", "", ""), "fx3_firmware");
  // Without a matching exception the CPU name also falls back to the bare nickname, not to the
  // joined form.
  EXPECT_EQ(map().resolve_cpu_name(0x3333, 0x4444, 0, "fx2", "", "", "", "", ""), "Brd3");

  EXPECT_EQ(map().resolve_register_name(0x3333, 0x4444, 0, "", "f", "d", "", "A Special Board", "x-FW2"),
            "special_regs");
  // Differs from the call above in the firmware location alone, so a matching board description is
  // not enough: all conditions of an exception must hold.
  EXPECT_EQ(map().resolve_register_name(0x3333, 0x4444, 0, "", "f", "d", "", "A Special Board", ""), "brd3_f_d");
  EXPECT_EQ(map().resolve_capture_name(0x3333, 0x4444, 0, "", "F", "D", "", "", ""), "brd3_f_d");
  // An unknown board throws rather than yielding a name built from empty parts.
  EXPECT_THROW(map().resolve_capture_name(1, 2, 3, "", "", "", "", "", ""), Vid_Pid_Unknown);
}

TEST_F(Image_Map_Test, DumpListsTheCatalogue) {
  std::ostringstream out;
  map().dump(out);
  const std::string text = out.str();
  // Numbers are printed in hexadecimal without a prefix, so DID:10000 is the mark for an absent
  // device id. The newline at the start of the searched text pins the indentation.
  EXPECT_NE(text.find("\n            VID:1111 PID:2222 DID:10000 nickname:Brd1 cpu:fx2 fpga:xc3s fmc:TRUE\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("            override:alt\n"), std::string::npos) << text;
}

TEST(Image_Map_Loading, EntriesWithMissingOrUnknownAttributesStopTheLoad) {
  struct Case {
    const char* document;
    const char* log;
  };
  // The documents are single lines, which is why the messages say Line:1. In the last case the
  // container's message encloses the location of the exception it rejected.
  const Case cases[] = {
      {"<image_map><board_properties><board vid='1' pid='2'/></board_properties></image_map>",
       "[Line:1 Element:board] : attribute missing"},
      {"<image_map><board_properties><board vid='1' nick='n'/></board_properties></image_map>",
       "[Line:1 Element:board] : attribute missing"},
      {"<image_map><board_properties><board vid='1' pid='2' nick='n' colour='red'/></board_properties></image_map>",
       "[Line:1 Element:board] Unknown attribute:colour"},
      {"<image_map><dut_properties><dut clock_check='1'/></dut_properties></image_map>",
       "[Line:1 Element:dut] DUT name is a required attribute"},
      {"<image_map><fpga_properties><fpga/></fpga_properties></image_map>",
       "[Line:1 Element:fpga] FPGA name is a required attribute"},
      {"<image_map><fpga_properties><board/></fpga_properties></image_map>",
       "[Line:1 Element:fpga_properties] Unknown element:board"},
      {"<image_map><cpu_exceptions><exception cpu='a' board='b'/></cpu_exceptions></image_map>",
       "[Line:1 Element:cpu_exceptions] Exception invalid:[Line:1 Element:exception] "},
  };
  for (const auto& c : cases) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, c.document)) << c.document;
    EXPECT_NE(capture.text().find(c.log), std::string::npos) << capture.text();
  }
}

TEST(Image_Map_Loading, UnknownMemberIsSkippedAndTheLoadGoesOn) {
  DebugLogCapture capture;
  Root root;
  ASSERT_TRUE(load(root, "<image_map>\n<extras><fpga_properties><fpga name='a'/></fpga_properties></extras>\n"
                         "<dut_properties><dut name='d'/></dut_properties></image_map>"));
  EXPECT_NE(capture.text().find("[Line:2 Element:image_map] Unknown element:extras\n"), std::string::npos);
  EXPECT_EQ(root.image_map()->fpga_properties()->find_fpga_property("a")->name(), "a")
      << "the skipped element's children go to the image map";
  // This section follows the unknown element, so finding its entry proves that loading continued.
  // An unknown child inside fpga_properties, by contrast, stops the load.
  EXPECT_EQ(root.image_map()->dut_properties()->find_dut_property("d")->name(), "d");
}

} // namespace
