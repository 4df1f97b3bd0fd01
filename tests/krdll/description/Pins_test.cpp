/*
 * Loads pin descriptions into a Root and checks the packets that configure_pins sends to a
 * recording board, then the errors a bad line causes while loading. Replies are queued before the
 * call because an exchange without one fails. A configuration packet goes out first, and a second
 * one that drives the output lines low follows only if the first was answered with 2 and there are
 * outputs.
 */
#include "krdll/description/tree/Root.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kr::test::Bytes;
using kr::test::DebugLogCapture;
using kr::test::load;
using kr::test::RecordingHost;

std::string pins(const std::string& lines) { return "<kr5><pins>" + lines + "</pins></kr5>"; }

TEST(Pins, ConfigurationThenOutputsDrivenLow) {
  Root root;
  RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, pins("<line line_id=\"sclk\" set_id=\"2\" port_id=\"b\" bit=\"3\" output=\"1\"/>"
                              "<line line_id=\"conf_done\" port_id=\"a\" bit=\"7\" output=\"false\"/>"
                              "<line line_id=\"miso\" port_id=\"unused\"/>")));
  board.replies = {{2}, {2}};
  ASSERT_TRUE(root.configure_pins());
  ASSERT_EQ(board.sent.size(), 2u);
  // The pairs come in order of line number, not of the document: conf_done is 0 and sclk of set 2
  // is 58. The unused miso is left out, hence the count 2. 0x59 is 64 for output, 3 * 8 for the
  // bit and 1 for port b.
  EXPECT_EQ(board.sent[0], (Bytes{4, 2, 0, 0x38, 58, 0x59}));
  // Only sclk appears, since conf_done is an input. The 4 after the item count is the number of
  // bytes that follow, and 58 | 0x80 is 0xBA.
  EXPECT_EQ(board.sent[1], (Bytes{5, 0, 0, 2, 0, 4, 4, 58, 3, 58 | 0x80}));
  EXPECT_EQ(board.replyLengths, (std::vector<unsigned>{1, 1}));
}

TEST(Pins, OneOutputLineOfAnSpiSet) {
  Root root;
  RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, pins("<line line_id=\"sclk\" set_id=\"2\" port_id=\"b\" bit=\"3\" output=\"1\"/>")));
  board.replies = {{2}, {2}};
  ASSERT_TRUE(root.configure_pins());
  EXPECT_EQ(board.sent, (std::vector<Bytes>{{4, 1, 58, 0x59}, {5, 0, 0, 2, 0, 4, 4, 58, 3, 0xBA}}));
}

TEST(Pins, WithoutOutputsOnlyTheConfigurationGoes) {
  Root root;
  RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, pins("")));
  // A single reply is queued, so a second exchange would make configure_pins fail.
  board.replies = {{2}};
  ASSERT_TRUE(root.configure_pins());
  EXPECT_EQ(board.sent, (std::vector<Bytes>{{4, 0}}));
}

TEST(Pins, ABadReplyStopsBeforeTheSecondPacket) {
  // The first reply has a wrong status byte; the empty one stands for no reply at all, because
  // nothing is queued for it.
  for (const Bytes& reply : {Bytes{3}, Bytes{}}) {
    Root root;
    RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
    ASSERT_TRUE(load(root, pins("<line line_id=\"sclk\" port_id=\"b\" bit=\"3\" output=\"1\"/>")));
    if (!reply.empty())
      board.replies = {reply};
    EXPECT_FALSE(root.configure_pins());
    EXPECT_EQ(board.sent.size(), 1u);
  }
  Root root;
  RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, pins("<line line_id=\"sclk\" port_id=\"b\" bit=\"3\" output=\"1\"/>")));
  board.bulkWriteFails = true;
  // A good reply is waiting, so only the failed write can be the cause.
  board.replies = {{2}};
  EXPECT_FALSE(root.configure_pins());
  EXPECT_TRUE(board.replyLengths.empty()) << "no read after a failed write";
}

TEST(Pins, LineErrors) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each line breaks one rule. The duplicate needs two lines with the same name and the same set,
  // and only the start of its message is compared.
  const Case cases[] = {
      {"<line port_id=\"a\" bit=\"1\" output=\"1\"/>", "line_id not set\n"},
      {"<line line_id=\"sclk\" port_id=\"f\" bit=\"1\" output=\"1\"/>", "port_id not recognized:f\n"},
      {"<line line_id=\"sclk\" port_id=\"a\" bit=\"9\" output=\"1\"/>", "bit out of range:9\n"},
      {"<line line_id=\"sclk\" port_id=\"a\" output=\"1\"/>", "Bit must be defined.\n"},
      {"<line line_id=\"sclk\" port_id=\"a\" bit=\"1\"/>", "Direction (input/output) must be specified.\n"},
      {"<line line_id=\"sclk\" set_id=\"5\" port_id=\"a\" bit=\"1\" output=\"1\"/>", "Set id out of bounds:5\n"},
      {"<line line_id=\"sclk\" port_id=\"a\" bit=\"1\" output=\"1\" pull=\"up\"/>", "Unknown attribute:pull\n"},
      {"<line line_id=\"mosi\" set_id=\"1\" port_id=\"a\" bit=\"1\" output=\"1\"/>"
       "<line line_id=\"mosi\" set_id=\"1\" port_id=\"a\" bit=\"2\" output=\"1\"/>",
       "line already defined:"},
      {"<pin/>", "Unknown element:pin\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, pins(c.line))) << c.line;
    EXPECT_NE(capture.text().find(c.message), std::string::npos) << capture.text();
  }

  // An unknown line name is reported under the general module, so the capture used for the other
  // cases would not see it.
  DebugLogCapture general(KR_DEBUG_MODULE_GEN);
  Root root;
  EXPECT_FALSE(load(root, pins("<line line_id=\"clock\" port_id=\"a\" bit=\"1\" output=\"1\"/>")));
  EXPECT_NE(general.text().find(":GEN:ERROR: line not recognized:clock\n"), std::string::npos) << general.text();
}

TEST(Pins, LinesOfTheSameNameInOtherSetsAndLaxBits) {
  Root root;
  ASSERT_TRUE(load(root, pins("<line line_id=\"mosi\" set_id=\"0\" port_id=\"a\" bit=\"1\" output=\"1\"/>"
                              "<line line_id=\"mosi\" set_id=\"4\" port_id=\"c\" bit=\"7x\" output=\"1\"/>")));
  // A set takes five numbers: mosi is 49 in set 0 and 49 + 4 * 5 = 69 in set 4. Set numbers end at
  // 4, so 73 lies behind the last set. Numbers outside the range give null.
  ASSERT_NE(root.pins()->line_at(49), nullptr);
  ASSERT_NE(root.pins()->line_at(69), nullptr);
  // Reading the bit stops at the first character that is not a digit, so "7x" is accepted as 7.
  EXPECT_EQ(root.pins()->line_at(69)->bit(), 7);
  EXPECT_EQ(root.pins()->line_at(73), nullptr);
  EXPECT_EQ(root.pins()->line_at(-1), nullptr);
}

} // namespace
