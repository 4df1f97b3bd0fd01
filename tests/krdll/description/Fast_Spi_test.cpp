/*
 * Checks how a fast_spi element of a description becomes a packet: a three-byte header that
 * carries the step count and the clock's port, followed by one byte per step, which bitfields or
 * raw data fill in. The tests build a small document around a shared pin table, load it into a
 * Root, find the sequence f and compare its transmit buffer with literal bytes. Where a sequence
 * is executed, a RecordingHost takes the board's place, handing out queued replies and keeping
 * what was sent. Refused documents are recognised by the text they leave in the debug log.
 */
#include "krdll/description/tree/Root.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kr::test::Bytes;
using kr::test::DebugLogCapture;
using kr::test::load;
using kr::test::RecordingHost;

// SPI set 1: clock on port B; MOSI on port B bit 2, MISO on port B bit 5.
const char* const spi_pins = "<pins>"
                             "<line line_id=\"sclk\" set_id=\"1\" port_id=\"b\" bit=\"0\" output=\"1\"/>"
                             "<line line_id=\"mosi\" set_id=\"1\" port_id=\"b\" bit=\"2\" output=\"1\"/>"
                             "<line line_id=\"miso\" set_id=\"1\" port_id=\"b\" bit=\"5\" output=\"0\"/>"
                             "<line line_id=\"sclk\" set_id=\"2\" port_id=\"d\" bit=\"0\" output=\"1\"/>"
                             "</pins>";

// Wraps the element in a complete document, with the pin table ahead of the interface that refers
// to it. Both arguments go in unescaped, so callers pass finished markup.
std::string block(const std::string& attributes, const std::string& children) {
  return std::string("<kr5>") + spi_pins + "<interface><fast_spi id=\"f\" " + attributes + ">" + children +
         "</fast_spi></interface></kr5>";
}

// The step block answers to the command id cmd, and its bitfields are values of that command. The
// cast yields null for a value of another type and the callers dereference the result directly, so
// name has to be a bitfield's id.
Basic_Val_Type<std::uint32_t>* field(Seq* seq, const char* name) {
  return dynamic_cast<Basic_Val_Type<std::uint32_t>*>(seq->find_cmd("cmd")->find_value(name));
}

TEST(Fast_Spi, PacketHeaderNamesTheClockPort) {
  Root root;
  ASSERT_TRUE(load(root, block("num_cmds=\"8\" spi_set_id=\"1\"", "")));
  Seq* seq = root.interface()->find_seq("f", true);
  // Byte 1 is num_cmds and byte 2 the port, with b as 1. The eight zeros are the steps, which
  // makes 3 + 8 = 11 bytes; the reply buffer has no header, hence 8.
  EXPECT_EQ(seq->tx(), (Bytes{6, 8, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(seq->rx().size(), 8u);

  // Set 3 has no row in the pin table at all, yet the load succeeds and the port byte becomes 5.
  Root no_clock;
  ASSERT_TRUE(load(no_clock, block("num_cmds=\"2\" spi_set_id=\"3\"", "")));
  EXPECT_EQ(no_clock.interface()->find_seq("f", true)->tx()[2], 5) << "no clock line in set 3";
}

TEST(Fast_Spi, ChoosingAnotherSetMovesThePortAndTheLines) {
  Root root;
  ASSERT_TRUE(load(root, block("num_cmds=\"4\" spi_set_id=\"1\"",
                               "<fast_spi_bitfield id=\"out\" ofs=\"0\" num_bits=\"2\" line_id=\"mosi\" tx=\"1\"/>")));
  Seq* seq = root.interface()->find_seq("f", true);
  Base_Val_Type* set = seq->find_cmd("cmd")->find_value("spi_set_id");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->text(), "1");
  set->set_text("2");
  // The refresh rewrites the port byte in the buffer that is already built, from 1 for port b to 3
  // for port d.
  ASSERT_TRUE(set->refresh(&root));
  EXPECT_EQ(seq->tx()[2], 3) << "set 2's clock is on port D";
  // The bitfield was loaded while set 1 supplied its mosi line. After the switch it finds no such
  // line and leaves the four steps at zero.
  field(seq, "out")->set(0b11);
  EXPECT_EQ(Bytes(seq->tx().begin() + 3, seq->tx().end()), (Bytes{0, 0, 0, 0})) << "set 2 has no MOSI line";
}

TEST(Fast_Spi, ValuesAreDrawnTwoStepsPerBitMostSignificantFirst) {
  Root root;
  RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, block("num_cmds=\"8\" spi_set_id=\"1\"",
                               "<fast_spi_bitfield id=\"out\" ofs=\"0\" num_bits=\"4\" line_id=\"mosi\" tx=\"1\"/>"
                               "<fast_spi_bitfield id=\"in\" ofs=\"1\" num_bits=\"3\" line_id=\"miso\" tx=\"0\"/>")));
  Seq* seq = root.interface()->find_seq("f", true);
  ASSERT_TRUE(field(seq, "out")->set(0b1010));
  // mosi is bit 2, so a one is drawn as 1 << 2 = 4 in both steps of its bit: 1, 0, 1, 0 becomes
  // 4,4 0,0 4,4 0,0.
  EXPECT_EQ(Bytes(seq->tx().begin() + 3, seq->tx().end()), (Bytes{4, 4, 0, 0, 4, 4, 0, 0}));

  // miso is bit 5, mask 0x20. The field starts at step 1 and moves two steps per bit, so it meets
  // 0x20, 0 and 0x20.
  board.replies.push_back({0, 0x20, 0, 0, 0, 0x20, 0, 0});
  ASSERT_TRUE(seq->execute());
  EXPECT_EQ(board.sent[0], seq->tx());
  EXPECT_EQ(board.replyLengths, (std::vector<unsigned>{8}));
  bool valid = false;
  EXPECT_EQ(*field(seq, "in")->get(&valid), 0b101u) << "steps 1, 3 and 5 sampled";
}

TEST(Fast_Spi, AFailedWriteSkipsTheRead) {
  Root root;
  RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, block("num_cmds=\"2\" spi_set_id=\"1\"", "")));
  // With the write failing, execute returns false before a reply is requested, so no read length
  // is recorded.
  board.bulkWriteFails = true;
  EXPECT_FALSE(root.interface()->find_seq("f", true)->execute());
  EXPECT_TRUE(board.replyLengths.empty());
}

TEST(Fast_Spi, RawDataFillsTheSteps) {
  Root root;
  ASSERT_TRUE(load(root, block("num_cmds=\"3\" spi_set_id=\"1\"", "<raw_data>1,2,3,4</raw_data>")));
  Seq* seq = root.interface()->find_seq("f", true);
  // The raw values are checked after pre_execute_cmds, the step that prepares the buffer for
  // sending. num_cmds allows three steps, so the fourth value is dropped and the packet stays at 3
  // + 3 bytes.
  ASSERT_TRUE(seq->pre_execute_cmds());
  EXPECT_EQ(seq->tx(), (Bytes{6, 3, 1, 1, 2, 3}));
}

TEST(Fast_Spi, Errors) {
  struct Case {
    const char* attributes;
    const char* children;
    const char* message;
  };
  // In the last row one bit at offset 3 needs steps 3 and 4, while a block of four ends at step 3.
  const Case cases[] = {
      {"spi_set_id=\"1\"", "", "number of commands not specified or invalid\n"},
      {"num_cmds=\"4\"", "", "spi_set_id must be specified\n"},
      {"num_cmds=\"4\" spi_set_id=\"1\" speed=\"2\"", "", "Unknown attribute:speed\n"},
      {"num_cmds=\"4\" spi_set_id=\"1\"", "<fast_spi_bitfield id=\"b\" ofs=\"0\" line_id=\"mosi\"/>", "tx not set\n"},
      {"num_cmds=\"4\" spi_set_id=\"1\"", "<fast_spi_bitfield id=\"b\" line_id=\"mosi\" tx=\"1\"/>", "ofs not set\n"},
      {"num_cmds=\"4\" spi_set_id=\"1\"", "<fast_spi_bitfield id=\"b\" ofs=\"0\" tx=\"1\"/>", "line_id not set\n"},
      {"num_cmds=\"4\" spi_set_id=\"1\"", "<fast_spi_bitfield id=\"b\" ofs=\"0\" tx=\"1\" line_id=\"x\"/>",
       "line unknown:x\n"},
      // Three bits take six steps: past the end of a four-step block.
      {"num_cmds=\"4\" spi_set_id=\"1\"",
       "<fast_spi_bitfield id=\"b\" ofs=\"0\" num_bits=\"3\" tx=\"1\" line_id=\"mosi\"/>",
       "bitfield reaches past the last step:"},
      {"num_cmds=\"4\" spi_set_id=\"1\"",
       "<fast_spi_bitfield id=\"b\" ofs=\"3\" num_bits=\"1\" tx=\"1\" line_id=\"mosi\"/>",
       "bitfield reaches past the last step:"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, block(c.attributes, c.children))) << c.attributes << c.children;
    EXPECT_NE(capture.text().find(c.message), std::string::npos) << capture.text();
  }
}

TEST(Fast_Spi, ALineMissingFromThePinTableReadsZeroAndWritesNothing) {
  Root root;
  // Unlike x in the error table, ss is accepted as a line name although set 1 has no row for it.
  // The load and the set succeed, but there is no pin to draw or sample.
  ASSERT_TRUE(load(root, block("num_cmds=\"2\" spi_set_id=\"1\"",
                               "<fast_spi_bitfield id=\"b\" ofs=\"0\" num_bits=\"1\" tx=\"1\" line_id=\"ss\"/>")));
  Seq* seq = root.interface()->find_seq("f", true);
  ASSERT_TRUE(field(seq, "b")->set(1));
  EXPECT_EQ(Bytes(seq->tx().begin() + 3, seq->tx().end()), (Bytes{0, 0}));
  bool valid = false;
  EXPECT_EQ(*field(seq, "b")->get(&valid), 0u);
}

// The tree of a failed load may still be looked at; a refused bitfield never
// reaches bytes outside the block.
TEST(Fast_Spi, ARefusedBitfieldHasNoBytes) {
  DebugLogCapture capture;
  Root root;
  // Eight bits need sixteen steps and the block has two. The field object stays in the tree
  // without a buffer, so set returns false and logs that.
  ASSERT_FALSE(load(root, block("num_cmds=\"2\" spi_set_id=\"1\"",
                                "<fast_spi_bitfield id=\"b\" ofs=\"0\" num_bits=\"8\" tx=\"1\" line_id=\"mosi\"/>")));
  Seq* seq = root.interface()->find_seq("f", false);
  ASSERT_NE(seq, nullptr);
  EXPECT_FALSE(field(seq, "b")->set(0xFF));
  EXPECT_NE(capture.text().find("cmd buffer not set\n"), std::string::npos) << capture.text();
}

} // namespace
