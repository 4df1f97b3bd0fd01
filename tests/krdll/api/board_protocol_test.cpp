/*
 * Pins down the byte layouts the board's commands and replies use, calling pure helpers with fixed
 * input and comparing the bytes or numbers that come out. No board, bus or fixture takes part, so
 * each test stands alone. A change in byte order, rounding or index constants shows up here before
 * it can send a malformed packet.
 */
#include "krdll/api/board_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(BoardProtocol, SequenceHeaderCarriesCountAndPayloadLengthHighByteFirst) {
  uint8_t packet[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The buffer starts as 0xFF, so the zeros in bytes 1 and 2 must be written by the call. 300 is
  // 0x012C, which gives 0x01 and then 0x2C.
  kr::put_seq_header(packet, 7, 300);
  EXPECT_EQ(Bytes(packet, packet + 6), (Bytes{0x05, 0x00, 0x00, 7, 0x01, 0x2C}));

  kr::put_seq_header(packet, 0, 0);
  EXPECT_EQ(Bytes(packet, packet + 6), (Bytes{0x05, 0, 0, 0, 0, 0}));
}

TEST(BoardProtocol, ClockCountSkipsTheThirdReplyByte) {
  const uint8_t reply[4] = {0x12, 0x34, 0x56, 0x01};
  // Byte 3 is the top byte, then bytes 0 and 1: 0x01, 0x12, 0x34. The 0x56 is dropped.
  EXPECT_EQ(kr::fpga_clock_count(reply), 0x011234u);
  const uint8_t unfinished[4] = {0xFF, 0xFF, 0x00, 0xFF};
  EXPECT_EQ(kr::fpga_clock_count(unfinished), 0xFFFFFFu);
}

TEST(BoardProtocol, LineConfigurationByte) {
  // The expected values fit bit 6 for the flag, bits 5..3 for the line and the low bits for the
  // port: 0x40 + (5 << 3) + 2 = 0x6A.
  EXPECT_EQ(kr::pin_config_byte(PIN_PORT_ID_C, 5, true), 0x6A);
  EXPECT_EQ(kr::pin_config_byte(PIN_PORT_ID_B, 3, true), 0x59);
  EXPECT_EQ(kr::pin_config_byte(PIN_PORT_ID_A, 7, false), 0x38);
}

TEST(BoardProtocol, SpiLineIdsRunSetBySet) {
  EXPECT_EQ(kr::spi_line_id(0, 0), static_cast<unsigned>(PIN_SPI_SCLK));
  EXPECT_EQ(kr::spi_line_id(2, 0), 58u);
  EXPECT_EQ(kr::spi_line_id(2, 3), 61u);
  EXPECT_EQ(kr::spi_line_id(PIN_SPI_MAX_SETS - 1, PIN_SPI_PINS_PER_SET - 1), static_cast<unsigned>(PIN_MAX - 1));
}

TEST(BoardProtocol, FpgaImageTravelsInBlocksWithOneExtraByte) {
  // One byte is added before rounding up to 64-byte blocks: 63 + 1 fills one block, 64 + 1 needs a
  // second, and an empty image still takes one.
  EXPECT_EQ(kr::fpga_image_block_count(63), 1u);
  EXPECT_EQ(kr::fpga_image_block_count(64), 2u);
  EXPECT_EQ(kr::fpga_image_block_count(0), 1u);
}

struct ItemCase {
  Bytes item;
  unsigned tx;
  unsigned rx;
};

TEST(BoardProtocol, ItemSizes) {
  // Nine bits round up to two bytes, as reply for a read and as payload for a write (3 + 2 = 5).
  // Several items are given shorter than their tx size, since the call reports the size an item
  // must have, not whether the buffer holds it.
  const ItemCase cases[] = {
      {{ITEM_ID_SPI_IDLE, 0, 8}, 3, 0},
      {{ITEM_ID_SPI_RD, 0, 9}, 3, 2},
      {{ITEM_ID_SPI_WR, 0, 9, 0, 0}, 5, 0},
      {{ITEM_ID_SPI_WR, 0, 0}, 3, 0},
      {{ITEM_ID_PIN_OUTPUT_ENABLE, 0x80}, 2, 0},
      {{ITEM_ID_PIN_SET, 0}, 2, 0},
      {{ITEM_ID_PORT_FPGA_SET_OPTIONS, 0, 0, 0}, 4, 0},
      {{ITEM_ID_PORT_FPGA_GET_OPTIONS, 0}, 2, 2},
      {{ITEM_ID_PORT_FPGA_SET_STATE, 0}, 2, 0},
      {{ITEM_ID_MM_RD}, 6, 4},
      {{ITEM_ID_MM_WR}, 10, 0},
      {{ITEM_ID_WAIT, 0, 1}, 3, 0},
      {{ITEM_ID_SPI_RD_AUTO}, 3, 2},
      {{ITEM_ID_SPI_WR_AUTO}, 5, 0},
      {{ITEM_ID_I2C_RD, 0x50, 0}, 3, 0},
      {{ITEM_ID_I2C_RD, 0x50, 255}, 3, 255},
      {{ITEM_ID_I2C_WR, 0x50, 0}, 3, 0},
      {{ITEM_ID_I2C_WR, 0x50, 2}, 5, 0},
      {{ITEM_ID_DCM_ADV}, 3, 0},
      {{ITEM_ID_DCM_SCAN}, 9, 4},
  };
  for (const ItemCase& c : cases) {
    kr::Seq_Item_Size size{};
    ASSERT_TRUE(kr::seq_item_size(c.item.data(), c.item.size(), size)) << int(c.item[0]);
    EXPECT_EQ(size.tx, c.tx) << int(c.item[0]);
    EXPECT_EQ(size.rx, c.rx) << int(c.item[0]);
  }
}

TEST(BoardProtocol, ItemSizeRefusesUnknownIdsAndMissingLengthBytes) {
  kr::Seq_Item_Size size{};
  const uint8_t unknown[] = {ITEM_ID_MAX, 0, 0};
  EXPECT_FALSE(kr::seq_item_size(unknown, sizeof unknown, size));
  // The item ends before its third byte, which holds the length, so no size can be worked out.
  const uint8_t cut_write[] = {ITEM_ID_SPI_WR, 0};
  EXPECT_FALSE(kr::seq_item_size(cut_write, sizeof cut_write, size));
  const uint8_t cut_i2c[] = {ITEM_ID_I2C_RD, 0x50};
  EXPECT_FALSE(kr::seq_item_size(cut_i2c, sizeof cut_i2c, size));
  EXPECT_FALSE(kr::seq_item_size(unknown, 0, size));
}

// Each multi-byte field listed by its bit-range names from bits 7..0 up lands
// in the byte order the layout gives: some fields go high byte first.
TEST(BoardProtocol, MultiByteFieldsFollowTheirBitRangeNames) {
  uint8_t item[10] = {};
  // 1000 is 0x03E8. The list names the low byte first, yet that byte's index is the higher one, so
  // 0x03 lands before 0xE8.
  kr::put_field(item, {ITEM_INDEX_WAIT_MS_07_00, ITEM_INDEX_WAIT_MS_15_08}, 1000);
  EXPECT_EQ(Bytes(item + 1, item + 3), (Bytes{0x03, 0xE8}));

  kr::put_field(
      item, {ITEM_INDEX_MM_ADDR_07_00, ITEM_INDEX_MM_ADDR_15_08, ITEM_INDEX_MM_ADDR_23_16, ITEM_INDEX_MM_ADDR_31_24},
      0x12345678);
  kr::put_field(item,
                {ITEM_INDEX_MM_WR_DATA_07_00, ITEM_INDEX_MM_WR_DATA_15_08, ITEM_INDEX_MM_WR_DATA_23_16,
                 ITEM_INDEX_MM_WR_DATA_31_24},
                0xAABBCCDD);
  EXPECT_EQ(Bytes(item + 2, item + 10), (Bytes{0x78, 0x56, 0x34, 0x12, 0xDD, 0xCC, 0xBB, 0xAA}));

  uint8_t start[CMD_SIZE_CAPTURE_START_LEGACY] = {};
  kr::put_field(start, {CMD_INDEX_CAPTURE_START_LEGACY_DELAY_07_00, CMD_INDEX_CAPTURE_START_LEGACY_DELAY_15_08},
                0x1234);
  EXPECT_EQ(Bytes(start + 3, start + 5), (Bytes{0x12, 0x34}));

  uint8_t init[CMD_INDEX_CAPTURE_INIT_CH_START] = {};
  kr::put_field(init,
                {CMD_INDEX_CAPTURE_INIT_NUM_WORDS_07_00, CMD_INDEX_CAPTURE_INIT_NUM_WORDS_15_08,
                 CMD_INDEX_CAPTURE_INIT_NUM_WORDS_23_16, CMD_INDEX_CAPTURE_INIT_NUM_WORDS_31_24},
                0x01020304);
  EXPECT_EQ(Bytes(init + 2, init + 6), (Bytes{0x04, 0x03, 0x02, 0x01}));

  const uint8_t reply[] = {0x12, 0x34};
  // The same two bytes read both ways: the SPI reply is high byte first, the memory reply low byte
  // first.
  EXPECT_EQ(kr::get_field(reply, {ITEM_RETURN_INDEX_SPI_RD_AUTO_07_00, ITEM_RETURN_INDEX_SPI_RD_AUTO_15_08}), 0x1234u);
  EXPECT_EQ(kr::get_field(reply, {ITEM_RETURN_INDEX_MM_RD_DATA_07_00, ITEM_RETURN_INDEX_MM_RD_DATA_15_08}), 0x3412u);
}

} // namespace
