// The sample image directory shipped with the program: its settings documents
// load into one settings root, the image map resolves the simulated board's
// file names to files that exist, and the board's descriptions load into a
// board root whose packets reach a fake board as the firmware expects them.
#include "krdll/description/tree/Attribute_Values.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using kr::test::Bytes;
using kr::test::RecordingHost;

// The trailing slash is part of the path, because the tests append file names straight to this
// string.
const std::string scripts = KR_TEST_FIXTURES "/../../hardware/scripts/";

// The simulated board's identity and condition texts, as the board code
// passes them: CPU part, FPGA part, DUT name, DUT full name, board
// description, firmware location.
constexpr std::int32_t vid = 0xFFFF, pid = 0xFFFF, did = 0x0001;
const std::string cpu = "simcpu", fpga = "simfpga", dut = "Simulated", dut_full = "Simulated DUT",
                  board_desc = "Simulated capture board", firmware = "simfpga";

// A reference that does not resolve records a failure and yields 0, so the calling test goes on.
// The reference must name a 32-bit unsigned value, since the result is cast to that type.
std::uint32_t number(Root& root, const std::string& reference) {
  Base_Val_Type* value = nullptr;
  EXPECT_TRUE(val_parser(&root, reference, value, true)) << reference;
  bool valid = false;
  return value ? *dynamic_cast<Basic_Val_Type<std::uint32_t>*>(value)->get(&valid) : 0;
}

// ASSERT_TRUE leaves just this helper when the reference is missing; the calling test continues
// and fails on its later checks.
void set(Root& root, const std::string& reference, std::uint32_t number) {
  Base_Val_Type* value = nullptr;
  ASSERT_TRUE(val_parser(&root, reference, value, true)) << reference;
  dynamic_cast<Basic_Val_Type<std::uint32_t>*>(value)->set(number);
}

TEST(Hardware_Image, SettingsNameTheSimulatedBoardsFiles) {
  Root settings;
  ASSERT_TRUE(settings.load_description_file(scripts + "__sim.xml"));
  // Both documents go into the same root, so the second load must leave the simulator properties
  // from the first in place.
  ASSERT_TRUE(settings.load_description_file(scripts + "image_map.xml"));

  Sim_Properties& sim = *settings.sim_properties();
  ASSERT_TRUE(sim.loaded());
  std::int32_t value = 0;
  ASSERT_TRUE(sim.get_property("vid", value));
  EXPECT_EQ(value, vid);
  ASSERT_TRUE(sim.get_property("did", value));
  EXPECT_EQ(value, did);
  std::string text;
  ASSERT_TRUE(sim.has_property("dut_desc", text));
  EXPECT_EQ(text, dut_full);

  KrVersionNumber version{};
  EXPECT_EQ(settings.parse_version(&version), 4);
  EXPECT_EQ(version.Major, 5u);

  Image_Map& map = *settings.image_map();
  EXPECT_EQ(map.board_properties()->find_board_property(vid, pid, did)->cpu(), cpu);
  EXPECT_FALSE(map.dut_properties()->find_dut_property(dut_full)->clock_check());
  // The board name keeps the capitals of its entry, "Sim", while the register name joins board,
  // FPGA and DUT in lower case: Sim, simfpga and Simulated give sim_simfpga_simulated. That is why
  // the existence checks below lower-case the board name and use the register name as it is.
  const std::string board = map.resolve_board_name(vid, pid, did, "", "", "", "", "", "");
  const std::string registers =
      map.resolve_register_name(vid, pid, did, cpu, fpga, dut, dut_full, board_desc, firmware);
  const std::string fpga_name = map.resolve_fpga_name(vid, pid, did, cpu, fpga, dut, dut_full, board_desc, firmware);
  EXPECT_EQ(board, "Sim");
  EXPECT_EQ(registers, "sim_simfpga_simulated");
  EXPECT_EQ(fpga_name, "simfpga");
  // The resolved FPGA name doubles as the key of the FPGA properties, so the two must agree letter
  // for letter.
  EXPECT_EQ(map.fpga_properties()->find_fpga_property(fpga_name)->name(), "simfpga");

  // The board code looks files up by lower-cased name.
  EXPECT_TRUE(std::filesystem::exists(scripts + lower_case(board) + ".brd.xml"));
  EXPECT_TRUE(std::filesystem::exists(scripts + registers + ".reg.xml"));
  EXPECT_TRUE(std::filesystem::exists(scripts + lower_case(board) + "_general_access.xml"));
}

// Builds a fresh tree for each test from the board, register and general access documents. A file
// that fails to load ends SetUp, and the test body is then not run.
class Simulated_Board : public testing::Test {
protected:
  void SetUp() override {
    for (const char* file : {"sim.brd.xml", "sim_simfpga_simulated.reg.xml", "sim_general_access.xml"})
      ASSERT_TRUE(root_.load_description_file(scripts + file)) << file;
  }

  Root root_;
  // Declared after root_ because it is constructed with a reference to it and must be destroyed
  // first. Tests queue their replies here before they execute anything.
  RecordingHost board_{root_, RecordingHost::FailWhenNoneQueued};
};

TEST_F(Simulated_Board, PortLinesGoToTheFirmware) {
  // One reply for each of the two packets that configure_pins sends.
  board_.replies = {{2}, {2}};
  ASSERT_TRUE(root_.configure_pins());
  ASSERT_EQ(board_.sent.size(), 2u);
  // The second byte counts the pairs that follow: eight lines, 0 to 51, each with its setting.
  EXPECT_EQ(board_.sent[0],
            (Bytes{4, 8, 0, 0x00, 11, 0x48, 12, 0x58, 13, 0x50, 48, 0x41, 49, 0x49, 50, 0x11, 51, 0x59}));
  EXPECT_EQ(board_.sent[1], (Bytes{5,  0, 0,    12, 0,  24, 4,    11, 3,  0x8B, 4,    12, 3,  0x8C, 4,
                                   13, 3, 0x8D, 4,  48, 3,  0xB0, 4,  49, 3,    0xB1, 4,  51, 3,    0xB3}));
}

TEST_F(Simulated_Board, RegistersStartFromTheirDefaults) {
  EXPECT_EQ(number(root_, "chip_id:family"), 5u);
  EXPECT_EQ(number(root_, "chip_id:revision"), 0xAu);
  Register* format = root_.registers()->find_register("output_format", true);
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->address(), 0x11u);
  EXPECT_EQ(format->access_method(), KR_DEBUG_ACCESS_SPI);
  set(root_, "test_pattern:user_word", 0xBEEF);
  // Setting a bitfield changes the register that holds it: 0xBEEF lands eight bits up, giving
  // 0x00BEEF00, and the bits around it stay 0.
  EXPECT_EQ(root_.registers()->find_register("test_pattern", true)->value(), 0x00BEEF00u);
}

TEST_F(Simulated_Board, SpiReadSendsTheAddressMostSignificantBitFirst) {
  ASSERT_NE(root_.interface()->find_access_method("spi_rd", true), nullptr);
  Seq* read = root_.interface()->find_seq("spi_read", true);
  ASSERT_NE(read, nullptr);
  set(root_, "spi_read:address:value", 0x0011);
  // The first bit on the wire sits in bit 0 of its byte. Address 0x0011 sent from bit 15 down is
  // eight zeros, then 0,0,0,1,0,0,0,1, which packs to 0x00, 0x88. The 12 counts the bytes after
  // it.
  EXPECT_EQ(read->tx(), (Bytes{5, 0, 0, 4, 0, 12, 4, 51, 2, 0, 16, 0x00, 0x88, 1, 0, 16, 4, 0x80 | 51}));

  // The two data bytes precede the closing 2. 0x5A reads the same in either bit order, so this
  // checks the byte order but not the bit order.
  board_.replies.push_back({0x00, 0x5A, 2});
  ASSERT_TRUE(read->execute());
  EXPECT_EQ(number(root_, "spi_read:data:value"), 0x5Au);
}

TEST_F(Simulated_Board, FastSpiReadDrawsTheClockAndTheAddress) {
  Seq* fast = root_.interface()->find_seq("fast_spi_read", true);
  ASSERT_NE(fast, nullptr);
  // The address is set after this preparation step, and the packet read below must still carry it.
  ASSERT_TRUE(fast->pre_execute_cmds());
  set(root_, "fast_spi_read:cmd:address", 0x8001);
  const Bytes& tx = fast->tx();
  // Three leading bytes, then two bytes for each of 32 bits: 16 of address and 16 of data.
  ASSERT_EQ(tx.size(), 67u);
  // In a pattern byte, bit 1 is MOSI and bit 0 the clock. Bit 15 of 0x8001 is 1 and gives 2, 3;
  // bit 14 is 0 and gives 0, 1.
  EXPECT_EQ(Bytes(tx.begin(), tx.begin() + 7), (Bytes{6, 64, 1, 2, 3, 0, 1}))
      << "port B; bit 15 on MOSI, clock toggling";
  EXPECT_EQ(Bytes(tx.begin() + 33, tx.begin() + 37), (Bytes{2, 3, 0, 1})) << "bit 0, then the data half";

  Bytes reply(64, 0);
  // The reply has no leading bytes, so data bit n is at 32 + 2 * (15 - n), the clock-low byte of
  // its pair: 32 for bit 15 and 62 for bit 0.
  reply[32] = 0x04; // data bit 15 on MISO
  reply[62] = 0x04; // data bit 0
  board_.replies.push_back(reply);
  ASSERT_TRUE(fast->execute());
  EXPECT_EQ(board_.sent.back(), tx);
  EXPECT_EQ(number(root_, "fast_spi_read:cmd:data"), 0x8001u);
}

TEST_F(Simulated_Board, BoardSequencesAreFound) {
  Seq* power = root_.interface()->find_seq("power_up", true);
  ASSERT_NE(power, nullptr);
  EXPECT_EQ(power->command_count(), 5);
  Seq* version = root_.interface()->find_seq("fpga_version", true);
  ASSERT_NE(version, nullptr);
  // One command of six bytes, as the 1 and the 6 say.
  EXPECT_EQ(version->tx(), (Bytes{5, 0, 0, 1, 0, 6, 8, 0, 0x00, 0xD0, 0, 0}));
}

// The board's general access sets the general_access_ registers, runs the
// access method, and takes a read value from general_access_data.
TEST_F(Simulated_Board, GeneralAccessMethodsWorkThroughTheirRegisters) {
  Registers& registers = *root_.registers();
  registers.find_register("general_access_addr", true)->set_value(0x0011);
  board_.replies.push_back({0x00, 0x5A, 2});
  ASSERT_TRUE(root_.interface()->find_access_method("spi_rd", true)->execute());
  EXPECT_EQ(board_.sent.back(), (Bytes{5, 0, 0, 4, 0, 12, 4, 51, 2, 0, 16, 0x00, 0x88, 1, 0, 16, 4, 0x80 | 51}));
  EXPECT_EQ(registers.find_register("general_access_data", true)->value(), 0x5Au);

  // Replaces the value just read. The address register is left alone, so the write goes to 0x0011
  // too.
  registers.find_register("general_access_data", true)->set_value(0x8001);
  board_.replies.push_back({2});
  ASSERT_TRUE(root_.interface()->find_access_method("spi_wr", true)->execute());
  // Two more bytes than the read, hence 14. Data 0x8001 packs first bit lowest, to 0x01, 0x80.
  EXPECT_EQ(board_.sent.back(),
            (Bytes{5, 0, 0, 4, 0, 14, 4, 51, 2, 0, 16, 0x00, 0x88, 2, 0, 16, 0x01, 0x80, 4, 0x80 | 51}));

  Bytes reply(64, 0);
  // Index 62 is data bit 0. The data register still holds 0x8001, so a result of 1 shows that the
  // read replaces the whole value.
  reply[32 + 2 * 15] = 0x04;
  board_.replies.push_back(reply);
  ASSERT_TRUE(root_.interface()->find_access_method("fast_spi_rd", true)->execute());
  // Address bit 15 is 0 here, so this byte holds nothing but the clock. The test makes no separate
  // preparation call; execute has to draw the clock itself.
  EXPECT_EQ(board_.sent.back()[4], 1) << "the clock pattern went out with the address";
  EXPECT_EQ(registers.find_register("general_access_data", true)->value(), 1u);
}

// The dumps are a debugging aid; they must walk the whole tree safely.
TEST_F(Simulated_Board, DumpWritesTheWholeTree) {
  std::ostringstream out;
  root_.dump(out);
  for (const char* text : {"spi_read", "fast_spi_read", "raw_data", "TX buffer", "line_id:51", "user_word",
                           "bitfield: display_name:Pattern start_bit:0 num_bits:4"})
    EXPECT_NE(out.str().find(text), std::string::npos) << text;
}

} // namespace
