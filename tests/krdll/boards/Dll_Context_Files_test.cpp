/*
 * Checks how Dll_Context finds, names and reads the files of an image directory. Each test gets a
 * fresh temporary directory with an image map, points the shared context at it and loads the
 * settings. Lookups then take a board's nick from the map, combine it with names from the EEPROM
 * records and either search a folder or build a path. The tests also cover names that are refused,
 * reloading the map, and files that are missing or not regular.
 */
#include "krdll/boards/Plain_Name.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/description/board/Board_Property.h"
#include "krdll/description/board/Vid_Pid_Unknown.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

using kr::test::DebugLogCapture;
namespace fs = std::filesystem;

// Each board exercises one rule: Alpha lists three DUTs but only two descriptions, beta asks for
// its name to be replaced, and the last has a nick that would leave its folder. A pid that is not
// listed, such as 0x9999, stands for an unknown board.
constexpr const char* image_map = R"(<?xml version="1.0"?>
<kr5 version="5.2.0.7">
  <image_map>
    <board_properties>
      <board vid="0x1111" pid="0x2222" nick="Alpha" friendly_name="Alpha board" cpu="acpu" fpga="afpga"
             duts="d1,d2,d3" dut_descs="first,second"/>
      <board vid="0x1111" pid="0x3333" nick="beta" replace="true" replace_prefix="X-"/>
      <board vid="0x1111" pid="0x4444" nick="../up"/>
    </board_properties>
    <dut_properties/>
    <fpga_properties/>
    <cpu_exceptions/>
    <board_exceptions/>
    <fpga_exceptions/>
    <register_exceptions/>
    <capture_exceptions/>
  </image_map>
</kr5>
)";

// The vid is fixed to the one used in the map, so the pid alone selects the entry. The part names
// stay empty unless a test fills them.
Cypress_Eeprom board(KrWord pid) {
  Cypress_Eeprom eeprom{};
  eeprom.vid = 0x1111;
  eeprom.pid = pid;
  eeprom.did = 0;
  return eeprom;
}

Dut_Eeprom dut(const char* name) {
  Dut_Eeprom eeprom{};
  // One byte less than the field is copied, and the record starts zeroed, so even a cut name ends
  // with a zero.
  std::strncpy(eeprom.dut_name, name, sizeof eeprom.dut_name - 1);
  return eeprom;
}

// An image directory in a temp folder with its own image map; the context
// reads its settings from there.
class Dll_Context_Files : public testing::Test {
protected:
  // The process id keeps test programs running side by side out of each other's folders. Tests
  // within one process reuse the path, which works because the destructor removes the folder.
  Dll_Context_Files() : root_(fs::temp_directory_path() / ("kr_images_" + std::to_string(::getpid()))) {
    for (const char* folder : {"scripts", "firmware_images", "fpga_images", "eeprom_images"})
      fs::create_directories(root_ / "Hardware" / folder);
    write("scripts/image_map.xml", image_map);
    context().set_image_directory(directory());
    // The map has to be written and the directory set before this call, which reads from both. The
    // context is a singleton, so this also replaces what the previous test loaded.
    context().load_settings();
  }
  ~Dll_Context_Files() override {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  static Dll_Context& context() { return Dll_Context::instance(); }
  std::string directory() const { return (root_ / "Hardware").string(); }
  // The default content is a single character, enough for lookups, which go by name alone.
  void write(const std::string& name, const std::string& content = "x") const {
    std::ofstream(root_ / "Hardware" / name, std::ios::binary) << content;
  }

private:
  fs::path root_;
};

TEST_F(Dll_Context_Files, TheFirstMatchIsTheFirstInSortedOrderWhateverTheCase) {
  // A plain byte comparison would put ALPHA_b.BIX first, because 'L' sorts before 'l'. Without
  // case the order is Alpha_a, ALPHA_b, alpha_C. The .bit file shares the prefix but not the
  // ending.
  write("firmware_images/ALPHA_b.BIX");
  write("firmware_images/alpha_C.bix");
  write("firmware_images/Alpha_a.Bix");
  write("firmware_images/beta.bix");
  write("firmware_images/alpha_d.bit");
  DebugLogCapture capture(KR_DEBUG_MODULE_UTILS);
  EXPECT_EQ(context().find_cpu_image(board(0x2222)), directory() + "/firmware_images/Alpha_a.Bix")
      << "sorted without regard to case; the folder keeps its own spelling";
  EXPECT_NE(capture.text().find(":UTILS:Looking for:" + directory() + "/firmware_images/alpha*.bix ...\n"),
            std::string::npos);
  EXPECT_NE(capture.text().find(":UTILS:Alpha_a.Bix found.\n"), std::string::npos);

  EXPECT_EQ(Dll_Context::find_first_file(directory() + "/firmware_images/gamma*.bix"), "");
  EXPECT_NE(capture.text().find("/firmware_images/gamma*.bix not found.\n"), std::string::npos);
  // A missing folder gives the same empty result as a missing file and does not throw.
  EXPECT_EQ(Dll_Context::find_first_file(directory() + "/no_such_folder/a*.bix"), "");
}

TEST_F(Dll_Context_Files, PathsAndPatternsFollowTheImageMapNames) {
  write("scripts/alpha_generic_v2.reg.xml");
  write("scripts/alpha_afpga_d1.cap.xml");
  write("fpga_images/alpha_afpga_d1_rev3.bit");
  std::string pattern;
  EXPECT_EQ(context().find_generic_dut_description(board(0x2222), pattern, ".reg.xml"),
            directory() + "/scripts/alpha_generic_v2.reg.xml");
  // The pattern carries the nick as the map spells it, while the result carries the name as the
  // folder spells it.
  EXPECT_EQ(pattern, directory() + "/scripts/Alpha_generic*.reg.xml");
  EXPECT_EQ(context().find_board_description(board(0x2222), pattern, ".brd.xml"), "");
  // The pattern is filled in even when nothing matches, so a caller can tell what was searched
  // for.
  EXPECT_EQ(pattern, directory() + "/scripts/Alpha*.brd.xml");

  Cypress_Eeprom alpha = board(0x2222);
  // The capture and FPGA names are built from nick, FPGA part and DUT name. Both AFPGA and D1
  // differ in case from the files and still match.
  std::strcpy(alpha.fpga_part, "AFPGA");
  EXPECT_EQ(context().find_capture_file(alpha, dut("D1")), directory() + "/scripts/alpha_afpga_d1.cap.xml");
  EXPECT_EQ(context().find_fpga_image(alpha, dut("D1")), directory() + "/fpga_images/alpha_afpga_d1_rev3.bit");

  // Only variant 1 selects the first default file; 0, 2 and even -7 select the second.
  const std::pair<std::int32_t, const char*> variants[] = {
      {1, "_default_1.cap.xml"}, {0, "_default_2.cap.xml"}, {2, "_default_2.cap.xml"}, {-7, "_default_2.cap.xml"}};
  for (const auto& [variant, ending] : variants)
    EXPECT_EQ(context().default_capture_file(board(0x2222), variant), directory() + "/scripts/Alpha" + ending)
        << variant;
  // None of these files exists here: the path is built, not searched for.
  EXPECT_EQ(context().general_access_file(board(0x2222)), directory() + "/scripts/Alpha_general_access.xml");
  EXPECT_EQ(context().eeprom_image_path("dut.bin"), directory() + "/eeprom_images/dut.bin");
  // A search that needs a nick throws for a board the map does not list, unlike a search that
  // merely finds no file.
  EXPECT_THROW(context().find_cpu_image(board(0x9999)), Vid_Pid_Unknown);
}

TEST_F(Dll_Context_Files, NamesFromOutsideThatAreNotPlainAreRefused) {
  Cypress_Eeprom alpha = board(0x2222);
  EXPECT_THROW(context().find_cpu_image(board(0x4444)), Name_Refused) << "a nick from the image map";
  // The name would become part of a path, so separators of either kind, wildcards, dot names,
  // empty names and control characters are refused before the disk is searched.
  EXPECT_THROW(context().find_capture_file(alpha, dut("../../scripts/image_map")), Name_Refused)
      << "a DUT name from an EEPROM";
  EXPECT_THROW(context().find_fpga_image(alpha, dut("a\\b")), Name_Refused);
  EXPECT_THROW(context().find_fpga_image(alpha, dut("d*")), Name_Refused) << "no wildcard from outside";
  for (const char* name : {"../image_map.xml", "/etc/passwd", "..", ".", "", "a/b", "bad\nname"})
    EXPECT_THROW(context().eeprom_image_path(name), Name_Refused) << name;

  // Spaces and several dots within a name are allowed.
  for (const char* plain : {"dut_eeprom.bin", "Rev 2.bix", "a.b.c"})
    EXPECT_TRUE(is_plain_name(plain)) << plain;
}

TEST_F(Dll_Context_Files, ImageMapEntriesAndVersion) {
  KrStr128 cpu;
  KrStr128 fpga;
  context().board_cpu_fpga_names(board(0x2222), cpu, fpga);
  EXPECT_STREQ(cpu, "acpu");
  EXPECT_STREQ(fpga, "afpga");
  EXPECT_EQ(context().board_friendly_name(board(0x2222)), "Alpha board");

  std::string duts = "stale";
  std::string descriptions = "stale";
  // An unknown board is no error here: the call succeeds and empties both strings, so no old text
  // survives.
  EXPECT_TRUE(context().board_dut_lists(board(0x9999), duts, descriptions));
  EXPECT_EQ(duts, "");
  EXPECT_EQ(descriptions, "");

  std::string description;
  // The two lists are matched by position: d2 is second in duts and gets the second entry of
  // dut_descs. d3 is third, where there is no entry, so its description is empty but the call
  // succeeds.
  EXPECT_TRUE(context().dut_description(board(0x2222), "d2", description));
  EXPECT_EQ(description, "second");
  EXPECT_TRUE(context().dut_description(board(0x2222), "d3", description));
  EXPECT_EQ(description, "") << "more names than descriptions";
  EXPECT_FALSE(context().dut_description(board(0x2222), "D2", description)) << "names compare exactly";

  KrStr128 name = "Beta board";
  KrStr128 dut_name = "D1";
  // With the prefix "X-" the board name becomes prefix plus DUT name, "X-D1". The DUT name is then
  // emptied, and the call returns false.
  EXPECT_FALSE(context().apply_name_replacement(board(0x3333), name, dut_name));
  EXPECT_STREQ(name, "X-D1");
  EXPECT_STREQ(dut_name, "");

  KrVersionNumber version{};
  context().image_map_version(&version);
  EXPECT_EQ(version.Major, 5u);
  EXPECT_EQ(version.Minor, 2u);
  EXPECT_EQ(version.Release, 0u);
  EXPECT_EQ(version.Build, 7u);
}

TEST_F(Dll_Context_Files, SettingsAreReadIntoAFreshRootEachTime) {
  std::string edited = image_map;
  // The replacements change only the text in memory; the context sees them once the file is
  // rewritten and loaded again.
  edited.replace(edited.find("5.2.0.7"), 7, "6.1.2.3");
  edited.replace(edited.find("Alpha board"), 11, "Renamed");
  write("scripts/image_map.xml", edited);
  context().load_settings();
  KrVersionNumber version{};
  context().image_map_version(&version);
  EXPECT_EQ(version.Major, 6u);
  EXPECT_EQ(version.Build, 3u);
  EXPECT_EQ(context().board_friendly_name(board(0x2222)), "Renamed");

  std::string without_beta = image_map;
  // Cuts from the start of beta's entry up to the start of the next one, which leaves the XML well
  // formed.
  without_beta.erase(without_beta.find("<board vid=\"0x1111\" pid=\"0x3333\""),
                     without_beta.find("<board vid=\"0x1111\" pid=\"0x4444\"") -
                         without_beta.find("<board vid=\"0x1111\" pid=\"0x3333\""));
  write("scripts/image_map.xml", without_beta);
  context().load_settings();
  EXPECT_THROW(context().board_property(board(0x3333)), Vid_Pid_Unknown) << "nothing of the old map is left";

  DebugLogCapture capture(KR_DEBUG_MODULE_UTILS);
  fs::remove(directory() + "/scripts/image_map.xml");
  // Loading without a map does not throw, it only logs. The earlier entries are gone all the same,
  // so the lookup that follows fails.
  context().load_settings();
  EXPECT_THROW(context().board_property(board(0x2222)), Vid_Pid_Unknown);
  EXPECT_NE(capture.text().find(":UTILS:Image map file not found:" + directory() + "/scripts/image_map.xml\n"),
            std::string::npos);
}

TEST_F(Dll_Context_Files, ReadFileReadsWhatIsThereAndLogsWhatIsMissing) {
  write("eeprom_images/short.bin", "abc");
  KrByte buffer[16] = {};
  // The length goes in as the room in the buffer and comes back as the number of bytes read. When
  // the file is missing it stays as it was.
  KrWord length = sizeof buffer;
  EXPECT_TRUE(read_file(context().eeprom_image_path("short.bin"), buffer, length).ok());
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");

  DebugLogCapture capture(KR_DEBUG_MODULE_UTILS);
  length = 16;
  const std::string missing = context().eeprom_image_path("missing.bin");
  EXPECT_EQ(read_file(missing, buffer, length).error, ENOENT);
  EXPECT_EQ(length, 16u);
  EXPECT_NE(capture.text().find(":UTILS:read_file:" + missing + " not found\n"), std::string::npos);
}

// A FIFO where a file is expected would hold the worker, and every later
// call behind it, until some writer opened it: it is refused instead.
TEST_F(Dll_Context_Files, FifosWhereFilesAreExpectedAreRefusedNotWaitedFor) {
  const std::string fifo = directory() + "/eeprom_images/fifo.bin";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  DebugLogCapture capture(KR_DEBUG_MODULE_UTILS);
  KrByte buffer[16] = {};
  KrWord length = sizeof buffer;
  const kr::FileResult read = read_file(fifo, buffer, length);
  EXPECT_EQ(read.error, EINVAL);
  EXPECT_EQ(read.reason, "not a regular file");
  EXPECT_NE(capture.text().find(":UTILS:read_file:" + fifo + " refused: not a regular file\n"), std::string::npos);

  for (const char* name : {"scripts/image_map.xml", "scripts/__sim.xml"}) {
    const std::string path = directory() + "/" + name;
    // mkfifo fails on a path that already exists, so the map written by the fixture has to go
    // first. Removing a file that is not there is no error.
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << name;
  }
  // The capture was set up for the UTILS module only; the messages about files that could not be
  // opened need the XML module switched on as well.
  Debug_Log::instance().set_module(KR_DEBUG_MODULE_XML_LIB, true);
  context().load_settings();
  // A map that cannot be opened leaves the context as empty as a missing one. The simulator
  // settings fail first, and loading still goes on to the map.
  EXPECT_THROW(context().board_property(board(0x2222)), Vid_Pid_Unknown);
  EXPECT_NE(capture.text().find(":UTILS:Simulator settings error.  Continuing\n"), std::string::npos);
  EXPECT_NE(capture.text().find(":UTILS:Image map file error:" + directory() + "/scripts/image_map.xml\n"),
            std::string::npos);
  const std::string log = capture.text();
  EXPECT_NE(log.find("Could not open file:" + directory() + "/scripts/__sim.xml (not a regular file)"),
            std::string::npos);
  EXPECT_NE(log.find("Could not open file:" + directory() + "/scripts/image_map.xml (not a regular file)"),
            std::string::npos);
}

} // namespace
