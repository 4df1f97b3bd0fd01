/*
 * Exercises the simulated board at two levels. Most of the tests go through enumerated_board(),
 * which starts a manager, polls and enumerates it and hands out board 0; the capture tests build
 * Board_Sim objects directly on the services. Commands go out on endpoint 1, status bytes and
 * short replies come back on endpoint 0, and bulk data on endpoint 2. A test that needs other
 * properties writes its XML or EEPROM file before the manager starts. The last test needs no board
 * and checks the FRU image alone.
 */
#include "Manager_Test_Support.h"

#include "krdll/api/interface_id_def.h"
#include "krdll/boards/Board_Protocol.h"
#include "krdll/boards/eeprom/Sim_Eeprom_Images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kr::test {
namespace {

class Board_Sim_Test : public Manager_Test {
protected:
  // The simulated board through the manager: connected, enumerated, opened.
  Board& enumerated_board() {
    start();
    manager->poll();
    KrWord count = 0;
    enumerate(count);
    // EXPECT rather than ASSERT, because the gtest ASSERT macros need a function that returns
    // void. A wrong count is therefore reported, but the test still goes on to board(0).
    EXPECT_EQ(count, 1u);
    return manager->board(0);
  }

  static std::vector<std::uint8_t> ask(Board& board, std::uint8_t command, int length) {
    // The 0xEE filling makes bytes that the board did not write visible: the caller gets `length`
    // bytes back whatever the read returned, so a command without a reply shows as untouched 0xEE.
    std::vector<std::uint8_t> reply(static_cast<std::size_t>(length), 0xEE);
    board.bulk_write(1, 1, &command);
    board.bulk_read(0, length, reply.data());
    return reply;
  }
};

TEST_F(Board_Sim_Test, WithoutPropertiesTheDefaultsAnswer) {
  images.write("scripts/__sim.xml", std::string("<sim/>"));
  Board& board = enumerated_board();
  EXPECT_STREQ(board.dut_name(), "Simulated");
  EXPECT_STREQ(board.dut_eeprom()->dut_full_name, "Simulated DUT");
  EXPECT_STREQ(board.cypress_eeprom()->description, "Simulated processor");
  EXPECT_EQ(manager->boards().at(0)->firmware_version.Minor, 255u);
  EXPECT_EQ(ask(board, CMD_ID_FPGA_GET_INTERFACE_ID, 2), (std::vector<std::uint8_t>{INTERFACE_ID_SIM, RSP_SUCCESS}));
  // The count comes low word first, with the high byte first inside a word: 03 E8 is 1000 and the
  // high word is 0. The next test has 70000 = 0x00011170, which travels as 11 70 00 01.
  EXPECT_EQ(ask(board, CMD_ID_FPGA_GET_CLOCK_FREQUENCY, 4), (std::vector<std::uint8_t>{0x03, 0xE8, 0x00, 0x00}));
  EXPECT_EQ(ask(board, CMD_ID_FPGA_GET_VERSION, 2), (std::vector<std::uint8_t>{Board_Sim::fpga_version, RSP_SUCCESS}));
  EXPECT_EQ(ask(board, CMD_ID_CHECK_DUT, 2), (std::vector<std::uint8_t>{1, RSP_SUCCESS}));
  EXPECT_EQ(ask(board, 57, 1), (std::vector<std::uint8_t>{0xEE})) << "commands without a reply leave the buffer";
}

TEST_F(Board_Sim_Test, PropertiesGiveIdentityAndReplies) {
  images.write("scripts/__sim.xml",
               std::string(R"(<sim vid="0xFFFF" pid="0xFFFF" did="3" fpga_clock_count="70000" interface_id="0x102"
                                   dut_desc="simadc16 the DUT" dut_eeprom_file="dut.bin" mem_size="0x01020304"/>)"));
  std::vector<std::uint8_t> dut(256, 0);
  const std::string text = "simadc16 from a file";
  dut[0] = 0;
  std::copy(text.begin(), text.end(), dut.begin() + 1);
  // The text has 20 characters at indexes 1 to 20, the zero fill ends it at 21, and the next tag
  // goes to 22.
  dut[text.size() + 2] = 5;
  images.write("eeprom_images/dut.bin", dut);
  Board& board = enumerated_board();
  EXPECT_EQ(board.cypress_eeprom()->did, 3u);
  EXPECT_EQ(board.cypress_eeprom()->memory_size, 0x01020304u);
  EXPECT_STREQ(board.cypress_eeprom()->dut_eeprom_file, "dut.bin");
  EXPECT_STREQ(board.dut_eeprom()->dut_full_name, "simadc16 from a file") << "the named file stands in for the EEPROM";
  EXPECT_EQ(ask(board, CMD_ID_FPGA_GET_CLOCK_FREQUENCY, 4), (std::vector<std::uint8_t>{0x11, 0x70, 0x00, 0x01}));
  // The id 0x102 is wider than the reply's single id byte, so its low byte 0x02 is what arrives.
  EXPECT_EQ(ask(board, CMD_ID_FPGA_GET_INTERFACE_ID, 2)[0], 0x02);
}

TEST_F(Board_Sim_Test, FruImageGivesItsProductName) {
  std::string map = images.read("scripts/image_map.xml");
  // 12 is the length of cpu="simcpu", so the attribute is put back with fmc_eeprom behind it. If
  // the map lacked that text, find() would give npos and replace() would throw.
  map.replace(map.find("cpu=\"simcpu\""), 12, "cpu=\"simcpu\" fmc_eeprom=\"1\"");
  images.write("scripts/image_map.xml", map);
  Board& board = enumerated_board();
  EXPECT_STREQ(board.dut_eeprom()->dut_name, "zorv");
  EXPECT_STREQ(board.dut_eeprom()->dut_full_name, "zorv");
  EXPECT_STREQ(board.dut_eeprom()->data_params, "7 0");
}

TEST_F(Board_Sim_Test, EepromReadTakesFourPiecesThenCompletes) {
  Board& board = enumerated_board();
  const auto packet = Board_Protocol::eeprom_read(0x50, 256);
  board.bulk_write(1, packet.length, packet.data());
  std::uint8_t status = 0;
  board.bulk_read(0, 1, &status);
  EXPECT_EQ(status, RSP_EEPROM_FOLLOWS);
  std::uint8_t image[256] = {};
  for (int piece = 0; piece < 4; ++piece) {
    // A status byte is read before each 64-byte piece as well, so RSP_EEPROM_FOLLOWS is seen five
    // times in total before RSP_COMPLETE.
    board.bulk_read(0, 1, &status);
    EXPECT_EQ(status, RSP_EEPROM_FOLLOWS) << "piece " << piece;
    EXPECT_EQ(board.bulk_read(2, 64, image + 64 * piece), 64);
  }
  board.bulk_read(0, 1, &status);
  EXPECT_EQ(status, RSP_COMPLETE);
  EXPECT_EQ(image[0], 0xC0);
  EXPECT_EQ(image[17], 0) << "tag 0: the board description follows";
}

TEST_F(Board_Sim_Test, CaptureRepliesAlternateAndSamplesRepeatFromRunToRun) {
  start();
  // Two boards built alike and taken through the same requests must deliver the same samples, so
  // whatever drives the samples has to start from a fixed state in each object.
  Board_Sim first(*services, 0, 0xFFFF, 0xFFFF, 1), second(*services, 0, 0xFFFF, 0xFFFF, 1);
  for (Board_Sim* board : {&first, &second}) {
    EXPECT_EQ(ask(*board, CMD_ID_CAPTURE_START, 1)[0], RSP_SUCCESS);
    EXPECT_EQ(ask(*board, CMD_ID_CAPTURE_SEND_DATA, 1)[0], RSP_SAMPLES_FOLLOW);
    EXPECT_EQ(ask(*board, CMD_ID_CAPTURE_SEND_DATA, 1)[0], RSP_UPLOAD_DONE);
    EXPECT_EQ(ask(*board, CMD_ID_CAPTURE_SEND_DATA, 1)[0], RSP_SAMPLES_FOLLOW);
  }
  std::vector<std::uint8_t> a(4096), b(4096);
  first.bulk_read(2, 4096, a.data());
  second.bulk_read(2, 4096, b.data());
  EXPECT_EQ(a, b);
  EXPECT_GT(std::count(a.begin(), a.end(), a[0]), 0);
  // A uniform byte occurs about 4096 / 256 = 16 times in the block, so 200 leaves wide room and
  // still catches a constant block.
  EXPECT_LT(std::count(a.begin(), a.end(), a[0]), 200) << "the samples vary";
  std::uint8_t rx[5] = {};
  EXPECT_TRUE(first.execute_cmd_seq(0, 0, nullptr, 5, rx));
  EXPECT_EQ(rx[4], RSP_SUCCESS);
}

// The samples of a simulated capture are uniform bytes, also when the reads
// are not whole steps of the generator: a flat histogram (chi-square far
// below its 0.1 % bound for 255 degrees of freedom, about 330).
TEST_F(Board_Sim_Test, SamplesAreUniformBytesInReadsOfAnyLength) {
  start();
  Board_Sim board(*services, 0, 0xFFFF, 0xFFFF, 1);
  std::vector<std::uint8_t> block(1 << 20);
  int at = 0;
  // The lengths run 1, 8, 15 and so on, so the reads start and end at changing offsets within a
  // generator step. The minimum cuts the last read to what is left of the block.
  for (int piece = 1; at < static_cast<int>(block.size()); piece = piece % 4093 + 7) {
    const int length = std::min(piece, static_cast<int>(block.size()) - at);
    EXPECT_EQ(board.bulk_read(2, length, block.data() + at), length);
    at += length;
  }
  std::vector<double> counts(256);
  for (const std::uint8_t byte : block)
    ++counts[byte];
  const double expected = static_cast<double>(block.size()) / 256.0;
  double chiSquare = 0.0;
  for (const double count : counts)
    chiSquare += (count - expected) * (count - expected) / expected;
  EXPECT_LT(chiSquare, 330.0);
}

TEST_F(Board_Sim_Test, FpgaLoadProgramsTheSimulatedFpga) {
  Board& board = enumerated_board();
  KrVersionNumber version{};
  ASSERT_EQ(board.load_fpga(0, "", &version), 0) << board.last_error();
  EXPECT_EQ(version.Major, 1u);
  EXPECT_EQ(version.Minor, 0u);
  EXPECT_EQ(board.interface_id(), INTERFACE_ID_SIM);
}

TEST(Sim_Eeprom_Images, FruImageChecksumsAndLayout) {
  const auto image = Sim_Eeprom_Images::fru_image();
  unsigned header = 0;
  for (int i = 0; i < 8; ++i)
    header += image[static_cast<std::size_t>(i)];
  EXPECT_EQ(header & 0xFF, 0u);
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ(image[3], 1) << "board area after the header";
  // Offsets and lengths in an FRU image count units of 8 bytes: the 1 in image[3] puts the board
  // area at byte 8, and its second byte times 8 is its length. Header and board area each carry a
  // checksum that brings their byte sum to 0 modulo 256.
  const std::size_t board = 8, length = image[board + 1] * 8u;
  unsigned area = 0;
  for (std::size_t i = board; i < board + length; ++i)
    area += image[i];
  EXPECT_EQ(area & 0xFF, 0u);
  EXPECT_EQ(image[5] * 8u, board + length) << "multi-records follow the board area";
  EXPECT_EQ(image[board + 3], 0xE1);
  EXPECT_EQ(image[board + 5], 0x69);
}

} // namespace
} // namespace kr::test
