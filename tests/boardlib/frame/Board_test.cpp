/*
 * Drives a Board against scripted replies and checks the commands it sends, the data it returns
 * and the error text it leaves. A test makes a Recording_Board from the fixture's services, queues
 * replies in the order the board will read them, then calls the operation. Most read tests first
 * run the whole bring-up through init, so they clear the recorded reads or writes before the part
 * they check. The write, error-text and refusal tests work on a board that was never brought up.
 */
#include "Board_Test_Support.h"

#include "boardlib/include/cmd_def.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kr::test {
namespace {

// Two more catalogue entries beside the simulated board: one whose DUT
// EEPROM is an FRU image, one without an FPGA.
const char* const image_map = R"(<kr5 version="5.0.0.2"><image_map>
  <board_properties>
    <board vid="0xFFFF" pid="0xFFFF" nick="Sim" friendly_name="Simulated capture board" cpu="simcpu" fpga="simfpga"
           duts="simadc16,other" dut_descs="Simulated 16-bit ADC,Other ADC"/>
    <board vid="0x1234" pid="0x0001" nick="Fmc" friendly_name="FMC carrier" cpu="c" fpga="f" fmc_eeprom="1"/>
    <board vid="0x1234" pid="0x0002" nick="Plain" friendly_name="No FPGA" cpu="c" fpga="none"/>
  </board_properties>
  <dut_properties/><fpga_properties/>
  <cpu_exceptions/><board_exceptions/><fpga_exceptions/><register_exceptions/><capture_exceptions/>
</image_map></kr5>)";

// The map must be written before the services are given its folder. Declaring images ahead of
// services also means the folder is destroyed after the services that were built on it.
class Board_Test : public testing::Test {
protected:
  Board_Test() {
    images.write("scripts/image_map.xml", std::string(image_map));
    services = std::make_unique<Test_Board_Services>(images.path());
  }

  // The replies of a successful bring-up, in order; the CPU EEPROM names the
  // board and, when given, a DUT EEPROM file.
  static std::vector<std::pair<int, std::vector<std::uint8_t>>> bring_up(const std::string& dut_file = {}) {
    std::vector<std::uint8_t> cpu(256, 0);
    // The text entries start at byte 17. The explicit length 11 keeps the leading zero byte of the
    // literal, which a plain C string would end at: bytes 17 to 27 take the zero and "Test board",
    // byte 28 the terminator. Without a DUT file the closing 1 then lands at byte 29; with one, a
    // 2, the name and its terminator come in between.
    std::size_t at = 17;
    for (char c : std::string("\0Test board", 11))
      cpu[at++] = static_cast<std::uint8_t>(c);
    cpu[at++] = 0;
    if (!dut_file.empty()) {
      cpu[at++] = 2;
      for (char c : dut_file)
        cpu[at++] = static_cast<std::uint8_t>(c);
      cpu[at++] = 0;
    }
    cpu[at] = 1;
    cpu[12] = 0x20; // memory size 0x20
    std::vector<std::uint8_t> info(256, 0);
    info[0] = RSP_SUCCESS;
    // The version text starts at byte 2; the 7 copied characters leave out the terminator, which
    // the zero-filled buffer supplies.
    std::memcpy(info.data() + 2, "1.2.3.4", 7);
    // Each pair is the endpoint and the bytes read there. By index: 0 answers the ping, 1 and 2
    // the CPU and DUT EEPROM configurations, 3 to 8 the CPU EEPROM read (go-ahead, four pieces of
    // 64, completion), 9 the DUT EEPROM query and 10 the firmware information. The failure test
    // below counts on this order.
    return {{0, {RSP_POWER_STATE_ON}},
            {0, {RSP_SUCCESS}},
            {0, {RSP_SUCCESS}},
            {0, {RSP_EEPROM_FOLLOWS}},
            {2, {cpu.begin(), cpu.begin() + 64}},
            {2, {cpu.begin() + 64, cpu.begin() + 128}},
            {2, {cpu.begin() + 128, cpu.begin() + 192}},
            {2, {cpu.begin() + 192, cpu.end()}},
            {0, {RSP_COMPLETE}},
            {0, {RSP_SUCCESS}},
            {0, info}};
  }

  std::unique_ptr<Recording_Board> board(std::uint32_t vid = 0xFFFF, std::uint32_t pid = 0xFFFF) {
    return std::make_unique<Recording_Board>(*services, 0, vid, pid);
  }

  // Queues only the first replies of the script, so a test can let the bring-up run dry at a
  // chosen step. The default 99 is beyond the 11 entries and queues them all.
  bool init(Recording_Board& b, std::size_t replies = 99, const std::string& dut_file = {}) {
    const auto script = bring_up(dut_file);
    for (std::size_t i = 0; i < script.size() && i < replies; ++i)
      b.reply(script[i].first, script[i].second);
    std::int32_t release = 0, ping = 0;
    KrVersionNumber version{};
    const bool up = b.init("", release, version, ping);
    last_version = version;
    return up;
  }

  Image_Directory images;
  std::unique_ptr<Test_Board_Services> services;
  KrVersionNumber last_version{};
};

TEST_F(Board_Test, BringUpReadsIdentityDescriptionAndFirmware) {
  auto b = board();
  ASSERT_TRUE(init(*b)) << b->last_error();
  EXPECT_EQ(last_version.Major, 1u);
  EXPECT_EQ(last_version.Build, 4u);
  EXPECT_STREQ(b->cypress_eeprom()->description, "Test board");
  EXPECT_EQ(b->cypress_eeprom()->memory_size, 0x20u);
  EXPECT_STREQ(b->cypress_eeprom()->cpu_part, "simcpu") << "filled from the image map";
  EXPECT_TRUE(b->xml_mode()) << "the shipped board description is XML";
  // Six commands use up the eleven replies, because the EEPROM read alone takes six of them.
  const std::vector<std::vector<std::uint8_t>> expected = {
      {CMD_ID_PING}, {7, 0x50, 8}, {7, 0x57, 8}, {8, 0x50, 1, 0, 64, 0}, {10, 1, 0x57}, {CMD_ID_FIRMWARE_INFO}};
  EXPECT_EQ(b->commands(), expected);
}

TEST_F(Board_Test, SilentOrFailingTransportGivesTheTextOfTheStepThatFailed) {
  const struct {
    std::size_t replies;
    // The count is also the index of the first reply that is lacking. With 3, the read gets no
    // go-ahead; with 6, it has had the go-ahead and two of its four pieces, and both give the same
    // text.
    const char* text;
  } cases[] = {
      {0, "Firmware did not respond to ping"},
      {1, "Firmware did not process EEPROM configuration for the CPU EEPROM"},
      {2, "Firmware did not process EEPROM configuration for the DUT EEPROM"},
      {3, "Failure reading CPU eeprom"},
      {6, "Failure reading CPU eeprom"},
      {9, "Firmware did not process DUT EEPROM query configuration"},
      {10, "Could not get firmware version"},
  };
  for (const auto& c : cases) {
    auto b = board();
    EXPECT_FALSE(init(*b, c.replies));
    EXPECT_STREQ(b->last_error(), c.text) << c.replies << " replies";
  }
  // Silent differs from having no replies: here the command itself is not accepted, so the text is
  // not the one for an unanswered ping.
  auto silent = board();
  silent->silent = true;
  EXPECT_FALSE(init(*silent));
  EXPECT_STREQ(silent->last_error(), "Firmware not responding");
}

TEST_F(Board_Test, EepromReadComesInPiecesOnTheBoardsDataEndpoint) {
  for (const bool legacy : {true, false}) {
    auto b = board();
    ASSERT_TRUE(init(*b));
    // Switched only after bring-up, whose script delivers the EEPROM pieces on endpoint 2.
    b->legacy = legacy;
    b->reads.clear();
    const int data = legacy ? 2 : 0;
    b->status(RSP_EEPROM_FOLLOWS);
    // Every piece is filled with its own number, so a 3 in byte 255 shows that the fourth piece
    // reached the end of the buffer.
    for (int i = 0; i < 4; ++i)
      b->reply(data, std::vector<std::uint8_t>(64, static_cast<std::uint8_t>(i)));
    b->status(RSP_COMPLETE);
    std::uint8_t buffer[256] = {};
    ASSERT_TRUE(b->read_cypress_eeprom(buffer, 256)) << b->last_error();
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {data, 64}, {data, 64}, {data, 64}, {data, 64}, {0, 1}};
    EXPECT_EQ(b->reads, expected);
    EXPECT_EQ(buffer[255], 3);
  }
}

TEST_F(Board_Test, I2cReadOfSixteenBitWordsReadsTwiceTheBytes) {
  for (const int width : {16, 8}) {
    auto b = board();
    ASSERT_TRUE(init(*b));
    b->writes.clear();
    b->status(RSP_EEPROM_FOLLOWS);
    b->reply(2, std::vector<std::uint8_t>(20, 0xAB));
    b->status(RSP_COMPLETE);
    std::uint8_t buffer[20] = {};
    ASSERT_TRUE(b->read_i2c_device(0, 0x48, 0x10, buffer, 10, width)) << b->last_error();
    // The count passed in is 10 words, but the command carries bytes: 10 words of 16 bits make 20,
    // 10 of 8 bits stay 10.
    const std::uint8_t length = width == 16 ? 20 : 10;
    EXPECT_EQ(b->commands().at(0), (std::vector<std::uint8_t>{55, 0x48, 0, length, 64, 0x10}));
  }
}

TEST_F(Board_Test, WriteExchangesReportTheFailingStep) {
  // Each row stops the exchange one step later: no answer to the command, a refusal, an
  // acknowledgement without a final status, a failed status, and success. The text "No error"
  // doubles as the mark of the row that should succeed.
  const struct {
    std::vector<std::vector<std::uint8_t>> replies;
    const char* eeprom;
    const char* i2c;
  } cases[] = {
      {{},
       "Board did not respond to the EEPROM write command",
       "Board did not respond to the I2C DEVICE write command"},
      {{{RSP_FAILURE}}, "Board did not ack the EEPROM write command", "Board did not ack the I2C DEVICE write command"},
      {{{RSP_ACKNOWLEDGED}},
       "Board did not return a proper status from EEPROM write",
       "Board did not return a proper status from I2C DEVICE write"},
      {{{RSP_ACKNOWLEDGED}, {RSP_FAILURE}}, "EEPROM write failed", "I2C DEVICE write failed"},
      {{{RSP_ACKNOWLEDGED}, {RSP_SUCCESS}}, "No error", "No error"},
  };
  const std::uint8_t data[4] = {1, 2, 3, 4};
  for (const auto& c : cases) {
    for (const bool i2c : {false, true}) {
      auto b = board();
      for (const auto& r : c.replies)
        b->status(r[0]);
      const bool ok = i2c ? b->i2c_device_write(0x48, data, 4, 8, 0) : b->eeprom_write(0x57, data, 4, 0);
      EXPECT_EQ(ok, std::string(c.eeprom) == "No error");
      EXPECT_STREQ(b->last_error(), i2c ? c.i2c : c.eeprom);
      if (ok) {
        // Write 0 is the command, so the data follows as write 1, on endpoint 3.
        EXPECT_EQ(b->writes.at(1), (std::pair<int, std::vector<std::uint8_t>>{3, {1, 2, 3, 4}}));
      }
    }
  }
  auto silent = board();
  silent->silent = true;
  EXPECT_FALSE(silent->eeprom_write(0x57, data, 4, 0));
  EXPECT_STREQ(silent->last_error(), "Device did not accept the EEPROM write command");
}

TEST_F(Board_Test, LongErrorTextsAreCutToTheLastErrorSize) {
  auto b = board();
  // The 27 characters before the name make a full text of 427. If error_size grows above 428,
  // nothing is cut and the length check below fails, so the name must grow with it.
  const std::string long_name(400, 'n');
  EXPECT_FALSE(b->set_error("FPGA image does not exist: %s", long_name.c_str()));
  EXPECT_EQ(std::strlen(b->last_error()), Board::error_size - 1);
  // rfind with position 0 can match only at the start, so this tests that the beginning of the
  // text survives the cut.
  EXPECT_EQ(std::string(b->last_error()).rfind("FPGA image does not exist: nnn", 0), 0u);
}

TEST_F(Board_Test, OperationsBeforeBringUpRefuse) {
  auto b = board();
  std::uint8_t buffer[256];
  KrVersionNumber version{};
  KrWord count = 9;
  char** names = nullptr;
  // These calls return 1 when they refuse, whereas force_dut below returns false.
  EXPECT_EQ(b->dut_enum(1, count, names), 1);
  EXPECT_STREQ(b->last_error(), "Board has not been enumerated properly");
  EXPECT_EQ(b->read_dut_eeprom(0, buffer, 256), 1);
  EXPECT_EQ(b->load_fpga(0, "", &version), 1);
  EXPECT_FALSE(b->force_dut(0, "simadc16"));
  EXPECT_STREQ(b->last_error(), "Board has not been enumerated properly");
}

} // namespace
} // namespace kr::test
