/*
 * Checks the wire format by comparing built packets with literal bytes and by passing encoded
 * replies to their decoders. All of it works on memory buffers, so no board or manager is
 * involved. A changed byte order or field position fails here.
 */
#include "krdll/boards/Board_Protocol.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/rsp_def.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps only the first length bytes of the packet's array, so a wrong length fails the comparison
// as surely as a wrong byte.
std::vector<std::uint8_t> bytes(const Board_Protocol::Packet& packet) {
  return {packet.bytes.begin(), packet.bytes.begin() + packet.length};
}

TEST(Board_Protocol, CommandPacketsByteForByte) {
  using P = Board_Protocol;
  // Two-byte values go high byte first: 300 is 0x012C and is sent as 0x01, 0x2C. The image size
  // becomes size / 64 + 1 blocks, so 63 gives 1, 1000 gives 15 + 1 = 16, and an exact 64 gives 2.
  // In the I2C write the last two arguments, 8 and 0x22, swap places in the packet.
  const struct {
    const char* name;
    P::Packet packet;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {"ping", P::command(CMD_ID_PING), {0}},
      {"address width", P::eeprom_set_addr_width(0x50, 16), {7, 0x50, 16}},
      {"dut query on", P::eeprom_enable_dut_query(true, 0x57), {10, 1, 0x57}},
      {"eeprom read", P::eeprom_read(0x50, 256), {8, 0x50, 0x01, 0x00, 64, 0}},
      {"eeprom program", P::eeprom_program(0x57, 300), {9, 0x57, 0x01, 0x2C, 0}},
      {"i2c read", P::i2c_read(0x48, 20, 0x10), {55, 0x48, 0, 20, 64, 0x10}},
      {"i2c write", P::i2c_write(0x48, 4, 8, 0x22), {56, 0x48, 0, 4, 0x22, 8}},
      {"fpga power 2.5 V", P::fpga_apply_power(true), {15, 1}},
      {"63-byte image is one block", P::fpga_set_64_size(63), {11, 0, 1}},
      {"64-byte image is two blocks", P::fpga_set_64_size(64), {11, 0, 2}},
      {"1000-byte image is 16 blocks", P::fpga_set_64_size(1000), {11, 0, 16}},
      {"fpga program", P::fpga_program(1), {12, 1}},
      {"fpga reset with DCM advance", P::fpga_reset(3, 12, 3), {20, 3, 12, 3}},
      {"clock check off", P::capture_enable_clock_check(false), {21, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bytes(c.packet), c.expected) << c.name;
}

TEST(Board_Protocol, ReadRequestsDecodeAsTheyWereBuilt) {
  // The two halves of 0x1234 differ, so a swapped byte order would decode as 0x3412. The piece
  // size of 64 is not an argument; the builder adds it.
  const auto packet = Board_Protocol::eeprom_read(0x51, 0x1234);
  const auto request = Board_Protocol::decode_read(packet.data());
  EXPECT_EQ(request.device_address, 0x51);
  EXPECT_EQ(request.length, 0x1234);
  EXPECT_EQ(request.piece_size, 64);
}

TEST(Board_Protocol, FirmwareInfoRoundTripAndRefusal) {
  std::uint8_t reply[256];
  Board_Protocol::encode_firmware_info(reply, sizeof reply, "255.255.255.255");
  KrVersionNumber version{};
  ASSERT_TRUE(Board_Protocol::decode_firmware_info(reply, sizeof reply, version));
  EXPECT_EQ(version.Major, 255u);
  EXPECT_EQ(version.Build, 255u);

  // Byte 0 is the status. The version text behind it is untouched, so the refusal rests on this
  // byte alone.
  reply[0] = RSP_FAILURE;
  EXPECT_FALSE(Board_Protocol::decode_firmware_info(reply, sizeof reply, version));

  // A text that fills the reply without its terminating zero is still read safely.
  std::fill(std::begin(reply), std::end(reply), '7');
  // The fill also overwrote the status byte, so success has to be put back after it.
  reply[0] = RSP_SUCCESS;
  EXPECT_TRUE(Board_Protocol::decode_firmware_info(reply, sizeof reply, version));
}

TEST(Board_Protocol, VersionByteAndClockCount) {
  // The high four bits give the major number and the low four the minor: 0x23 is 2.3.
  const KrVersionNumber fpga = Board_Protocol::decode_fpga_version(0x23);
  EXPECT_EQ(fpga.Major, 2u);
  EXPECT_EQ(fpga.Minor, 3u);
  EXPECT_EQ(fpga.Release, 0u);

  std::uint8_t reply[4] = {};
  // 70000 is 0x011170, too large for two bytes. The top byte 0x01 goes to index 3, and the lower
  // two, 0x11 and 0x70, to indexes 0 and 1.
  Board_Protocol::encode_clock_count(reply, 70000);
  EXPECT_EQ(reply[3], 0x01);
  EXPECT_EQ(reply[0], 0x11);
  EXPECT_EQ(reply[1], 0x70);
  EXPECT_EQ(reply[2], 0x00);
}

} // namespace
