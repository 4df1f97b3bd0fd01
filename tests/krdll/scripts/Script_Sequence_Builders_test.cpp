// The sequence builders and readers scripts call: the bytes each item puts
// into the packet, the reply bytes it announces, and readers that stay
// within the receive buffer.
#include "krdll/api/script_dll_interface.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Buffers and records for one sequence. The records point into the arrays of the same object, so a
// copy would still work on the original's buffers. Reader tests fill rx by hand and send nothing.
struct Sequence {
  std::array<std::uint8_t, 64> tx{};
  std::array<std::uint8_t, 64> rx{};
  Sequence_Request req{};
  Sequence_Response rsp{};

  // The sizes are only what the builders and readers are told. The arrays keep their 64 bytes, so
  // a test can look past the stated size; larger sizes must not be passed.
  explicit Sequence(KrWord tx_size = 64, KrWord rx_size = 64) {
    EXPECT_EQ(script_seq_init(&req, &rsp, tx.data(), tx_size, rx.data(), rx_size), INTERFACE_RET_OK);
  }
  // The first 6 bytes are reserved for the header and counted in tx_used, so the items start at
  // offset 6.
  Bytes items() const { return Bytes(tx.begin() + 6, tx.begin() + req.tx_used); }
};

TEST(Script_Sequence_Builders, EachItemWritesItsBytesAndAnnouncesItsReply) {
  const std::uint8_t i2c_data[] = {0x11, 0x22};
  struct Case {
    const char* name;
    std::function<Interface_Ret(Sequence_Request*)> add;
    // Byte order depends on the item: memory addresses and data and the two scan words go low byte
    // first, wait counts and auto spi values high byte first. Flags may share a byte, as in 0x8D =
    // 0x80 + 13.
    Bytes bytes;
    // Reply data of the item alone, without the status byte. Bit counts are rounded up to bytes,
    // so 9 bits announce 2.
    KrWord reply;
  };
  // With msb first the value is mirrored over its bit count: 0xABC is 1010 1011 1100, reversed
  // 0011 1101 0101 = 0x3D5, stored as D5 03. Over 40 bits the value 1 moves to bit 39, so the last
  // byte becomes 0x80.
  const std::vector<Case> cases = {
      {"idle", [](auto r) { return script_seq_add_cmd_idle(r, 16, 3); }, {0, 3, 16}, 0},
      {"rd 9 bits", [](auto r) { return script_seq_add_cmd_rd(r, 9, 1); }, {1, 1, 9}, 2},
      {"wr 12 bits", [](auto r) { return script_seq_add_cmd_wr(r, 12, 2, 0, 0xABC); }, {2, 2, 12, 0xBC, 0x0A}, 0},
      {"wr 12 bits msb first",
       [](auto r) { return script_seq_add_cmd_wr(r, 12, 2, 1, 0xABC); },
       {2, 2, 12, 0xD5, 0x03},
       0},
      {"wr 40 bits keeps zeros above bit 31",
       [](auto r) { return script_seq_add_cmd_wr(r, 40, 0, 0, 0x80000001); },
       {2, 0, 40, 0x01, 0, 0, 0x80, 0},
       0},
      {"wr 40 bits msb first",
       [](auto r) { return script_seq_add_cmd_wr(r, 40, 0, 1, 1); },
       {2, 0, 40, 0, 0, 0, 0, 0x80},
       0},
      {"drv", [](auto r) { return script_seq_add_cmd_drv(r, 1, 13); }, {4, 0x8D}, 0},
      {"output enable", [](auto r) { return script_seq_add_cmd_output_enable(r, 1, 2); }, {3, 0x82}, 0},
      {"set options",
       [](auto r) { return script_seq_add_cmd_port_fpga_set_options(r, 7, 0x12, 0x34); },
       {5, 7, 0x12, 0x34},
       0},
      {"get options", [](auto r) { return script_seq_add_cmd_port_fpga_get_options(r, 9); }, {6, 9}, 2},
      {"set state", [](auto r) { return script_seq_add_cmd_port_fpga_set_state(r, 1); }, {7, 1}, 0},
      {"mm rd", [](auto r) { return script_seq_add_cmd_mm_rd(r, 1, 0x12345678); }, {8, 1, 0x78, 0x56, 0x34, 0x12}, 4},
      {"mm wr",
       [](auto r) { return script_seq_add_cmd_mm_wr(r, 0, 0x0102, 0xA0B0C0D0); },
       {9, 0, 0x02, 0x01, 0, 0, 0xD0, 0xC0, 0xB0, 0xA0},
       0},
      {"wait", [](auto r) { return script_seq_add_cmd_wait(r, 1000); }, {10, 0x03, 0xE8}, 0},
      {"auto spi rd", [](auto r) { return script_seq_add_cmd_auto_spi_rd(r, 0x1234); }, {11, 0x12, 0x34}, 2},
      {"auto spi wr",
       [](auto r) { return script_seq_add_cmd_auto_spi_wr(r, 0x1234, 0xABCD); },
       {12, 0x12, 0x34, 0xAB, 0xCD},
       0},
      {"i2c rd", [](auto r) { return script_seq_add_cmd_i2c_rd(r, 0x50, 3); }, {13, 0x50, 3}, 3},
      {"i2c rd of nothing", [](auto r) { return script_seq_add_cmd_i2c_rd(r, 0x50, 0); }, {13, 0x50, 0}, 0},
      {"i2c wr", [&](auto r) { return script_seq_add_cmd_i2c_wr(r, 0x50, 2, i2c_data); }, {14, 0x50, 2, 0x11, 0x22}, 0},
      {"i2c wr of nothing", [](auto r) { return script_seq_add_cmd_i2c_wr(r, 0x50, 0, nullptr); }, {14, 0x50, 0}, 0},
      {"dcm adv", [](auto r) { return script_seq_add_cmd_dcm_adv(r, 5, 2); }, {15, 5, 2}, 0},
      {"dcm scan",
       [](auto r) { return script_seq_add_cmd_dcm_scan(r, 1, 2, 3, 4, 0xA1B2, 0xC3D4); },
       {16, 1, 2, 3, 4, 0xB2, 0xA1, 0xD4, 0xC3},
       4},
  };
  for (const Case& c : cases) {
    // A fresh sequence for each case, so the item count and reply size checked below belong to one
    // item.
    Sequence s;
    ASSERT_EQ(c.add(&s.req), INTERFACE_RET_OK) << c.name;
    EXPECT_EQ(s.items(), c.bytes) << c.name;
    EXPECT_EQ(s.req.num_cmds, 1u) << c.name;
    // The 1 is the status byte, which a sequence accounts for from the start.
    EXPECT_EQ(s.req.rx_required, 1 + c.reply) << c.name;
    EXPECT_EQ(s.tx[0], 0) << c.name << ": the header is written when the sequence is sent";
  }
}

TEST(Script_Sequence_Builders, ItemsFollowEachOtherAndReplySizesAddUp) {
  Sequence s;
  ASSERT_EQ(script_seq_add_cmd_port_fpga_set_state(&s.req, 1), INTERFACE_RET_OK);
  ASSERT_EQ(script_seq_add_cmd_mm_rd(&s.req, 0, 4), INTERFACE_RET_OK);
  ASSERT_EQ(script_seq_add_cmd_auto_spi_rd(&s.req, 2), INTERFACE_RET_OK);
  // Items are packed without padding: 2 bytes for the state, 6 for the memory read and 3 for the
  // auto spi read.
  EXPECT_EQ(s.items(), (Bytes{7, 1, 8, 0, 4, 0, 0, 0, 11, 0, 2}));
  EXPECT_EQ(s.req.num_cmds, 3u);
  EXPECT_EQ(s.req.rx_required, 7u) << "4 + 2 + the status byte";
}

TEST(Script_Sequence_Builders, InitRefusesMissingOrShortBuffersAndLeavesTheRecords) {
  std::uint8_t tx[8];
  std::uint8_t rx[8];
  // 99 marks the fields, so a refused init that had already touched a record would show.
  Sequence_Request req{nullptr, 99, 99, 99, 99};
  Sequence_Response rsp{nullptr, 99, 99};
  EXPECT_EQ(script_seq_init(&req, &rsp, nullptr, 8, rx, 8), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  // 5 bytes cannot hold the 6-byte header. A receive size of 0 is refused below for a like reason,
  // as even a sequence without reply data needs its status byte.
  EXPECT_EQ(script_seq_init(&req, &rsp, tx, 5, rx, 8), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(script_seq_init(&req, &rsp, tx, 8, nullptr, 8), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(script_seq_init(&req, &rsp, tx, 8, rx, 0), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(req.tx_used, 99u);
  EXPECT_EQ(rsp.rx_used, 99u);
}

TEST(Script_Sequence_Builders, AnItemThatDoesNotFitLeavesTheSequenceAsItWas) {
  // Exactly the header fits, which init accepts, but there is no room for any item.
  Sequence header_only(6);
  EXPECT_EQ(script_seq_add_cmd_port_fpga_set_state(&header_only.req, 1), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(header_only.req.tx_used, 6u);

  // The 6 header bytes and the 6 bytes of a memory read fill the 12 exactly, so the next item is
  // refused however short it is.
  Sequence s(12);
  ASSERT_EQ(script_seq_add_cmd_mm_rd(&s.req, 0, 0), INTERFACE_RET_OK);
  // A copy of the record, as the refused call gets the original and must leave position, reply
  // size and count unchanged.
  const Sequence_Request before = s.req;
  EXPECT_EQ(script_seq_add_cmd_wait(&s.req, 1), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(s.req.tx_used, before.tx_used);
  EXPECT_EQ(s.req.rx_required, before.rx_required);
  EXPECT_EQ(s.req.num_cmds, before.num_cmds);
  // Index 12 is the first byte past the stated size. The array is longer and zeroed, so a stray
  // write would be visible here.
  EXPECT_EQ(s.tx[12], 0) << "nothing written past the buffer's size";
}

// Bit and byte counts travel in one byte of the item; a larger count would
// make the firmware read the packet differently from how it was built.
TEST(Script_Sequence_Builders, CountsBeyondTheirByteAreRefused) {
  kr::test::DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  Sequence s;
  // Holds all 300 bytes that the I2C write claims, so the refusal is due to the count and not to
  // missing data.
  const std::uint8_t data[300] = {};
  EXPECT_EQ(script_seq_add_cmd_wr(&s.req, 256, 0, 0, 1), INTERFACE_RET_ERROR_BITWIDTH_INVALID);
  // Rounding this count up to bytes in 32 bits would wrap: 0xFFFFFFFF + 7 becomes 6, and 6 / 8 is
  // 0. The count has to be checked before such arithmetic.
  EXPECT_EQ(script_seq_add_cmd_rd(&s.req, 0xFFFFFFFF, 0), INTERFACE_RET_ERROR_BITWIDTH_INVALID);
  EXPECT_EQ(script_seq_add_cmd_i2c_rd(&s.req, 0x50, 256), INTERFACE_RET_ERROR);
  EXPECT_EQ(script_seq_add_cmd_i2c_wr(&s.req, 0x50, 300, data), INTERFACE_RET_ERROR);
  // Still the bare header and the lone status byte, so the sequence can be used on after the
  // refusals.
  EXPECT_EQ(s.req.tx_used, 6u);
  EXPECT_EQ(s.req.rx_required, 1u);
  EXPECT_NE(log.text().find("script_seq_add_cmd_wr: num_bits above 255"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("script_seq_add_cmd_i2c_wr: i2c_bytes above 255"), std::string::npos);
}

TEST(Script_Sequence_Readers, EachReaderTakesItsItemsReplyInOrder) {
  Sequence s;
  // In the order of the reads below: 4 bytes memory data, 2 auto spi, 2 options, 4 scan, 2 for the
  // 12 bits and 2 for I2C, 16 in all. Readers must be called in the order of the items, since each
  // starts where the one before stopped.
  const Bytes reply = {0x78, 0x56, 0x34, 0x12, 0xAB, 0xCD, 0x01, 0x02, 0x34, 0x12, 7, 9, 0xD5, 0x03, 0xEE, 0xFF};
  std::copy(reply.begin(), reply.end(), s.rx.begin());
  KrWord mm = 0, spi = 0, high = 0, low = 0, max_count = 0, shift = 0, value = 0, rd = 0;
  std::uint8_t i2c[2] = {};
  EXPECT_EQ(script_seq_get_return_cmd_mm_rd(&s.rsp, &mm), INTERFACE_RET_OK);
  // A wait has no reply data, so this takes no bytes and the next reader continues at offset 4.
  EXPECT_EQ(script_seq_get_return_cmd_wait(&s.rsp), INTERFACE_RET_OK);
  EXPECT_EQ(script_seq_get_return_cmd_auto_spi_rd(&s.rsp, &spi), INTERFACE_RET_OK);
  EXPECT_EQ(script_seq_get_return_cmd_port_fpga_get_options(&s.rsp, &high, &low), INTERFACE_RET_OK);
  EXPECT_EQ(script_seq_get_return_cmd_dcm_scan(&s.rsp, &max_count, &shift, &value), INTERFACE_RET_OK);
  EXPECT_EQ(script_seq_get_return_cmd_rd(&s.rsp, 12, 1, &rd), INTERFACE_RET_OK);
  EXPECT_EQ(script_seq_get_return_cmd_i2c_rd(&s.rsp, 2, i2c), INTERFACE_RET_OK);
  EXPECT_EQ(mm, 0x12345678u);
  EXPECT_EQ(spi, 0xABCDu);
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(low, 2u);
  EXPECT_EQ(max_count, 0x1234u);
  EXPECT_EQ(shift, 7u);
  EXPECT_EQ(value, 9u);
  EXPECT_EQ(rd, 0xABCu) << "0x3D5 reversed over 12 bits";
  EXPECT_EQ(i2c[0], 0xEE);
  EXPECT_EQ(i2c[1], 0xFF);
  EXPECT_EQ(s.rsp.rx_used, 16u);
}

TEST(Script_Sequence_Readers, ReadBitsAsWrittenAndReversedOnlyForMsbFirstOne) {
  struct Case {
    KrWord num_bits;
    KrWord msb_first;
    Bytes bytes;
    KrWord expected;
  };
  // Reversal depends on msb_first being exactly 1, so 2 leaves 0x3D5 as it is. Of 40 bits the
  // value keeps the low 32, from the first four bytes.
  const std::vector<Case> cases = {
      {9, 0, {0xFF, 0x01}, 0x1FF},          {12, 0, {0xBC, 0x0A}, 0xABC},
      {12, 1, {0xD5, 0x03}, 0xABC},         {12, 2, {0xD5, 0x03}, 0x3D5},
      {32, 1, {0x01, 0, 0, 0}, 0x80000000}, {40, 0, {0x01, 0x02, 0x03, 0x04, 0x05}, 0x04030201},
  };
  for (const Case& c : cases) {
    Sequence s;
    std::copy(c.bytes.begin(), c.bytes.end(), s.rx.begin());
    KrWord value = 0;
    EXPECT_EQ(script_seq_get_return_cmd_rd(&s.rsp, c.num_bits, c.msb_first, &value), INTERFACE_RET_OK);
    EXPECT_EQ(value, c.expected) << c.num_bits << " bits, msb_first " << c.msb_first;
    // The position moves by every byte of the item, 5 for the 40 bits, even though the value holds
    // only four of them. Otherwise the next reader would start inside this reply.
    EXPECT_EQ(s.rsp.rx_used, c.bytes.size());
  }
}

TEST(Script_Sequence_Readers, NeverReadPastTheReceiveBufferAndSaySo) {
  kr::test::DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  // The first memory read takes 4 of the 5 bytes and leaves a single one for the refusals below.
  Sequence s(64, 5);
  // Fills the bytes beyond the stated size as well, so a reader that went past it would return
  // 0x5A bytes instead of leaving the outputs alone.
  s.rx.fill(0x5A);
  KrWord value = 0x1111;
  std::uint8_t i2c[8] = {};
  ASSERT_EQ(script_seq_get_return_cmd_mm_rd(&s.rsp, &value), INTERFACE_RET_OK);
  // Set again because the successful read above replaced it.
  value = 0x1111;
  EXPECT_EQ(script_seq_get_return_cmd_mm_rd(&s.rsp, &value), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(script_seq_get_return_cmd_auto_spi_rd(&s.rsp, &value), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(script_seq_get_return_cmd_i2c_rd(&s.rsp, 2, i2c), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  // This many bits come to 0x1FFFFFFE bytes. The refusal shows that a huge count is not wrapped
  // into one that fits.
  EXPECT_EQ(script_seq_get_return_cmd_rd(&s.rsp, 0xFFFFFFF0, 0, &value), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(value, 0x1111u);
  EXPECT_EQ(i2c[0], 0);
  EXPECT_EQ(s.rsp.rx_used, 4u) << "a refused read leaves the position";
  EXPECT_EQ(script_seq_get_return_cmd_i2c_rd(&s.rsp, 1, i2c), INTERFACE_RET_OK) << "the last byte is still there";
  EXPECT_NE(log.text().find("script_seq_get_return_cmd_mm_rd: read past rx_buf_size refused"), std::string::npos)
      << log.text();
}

} // namespace
