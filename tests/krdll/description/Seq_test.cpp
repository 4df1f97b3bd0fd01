/*
 * Checks how a command sequence in an interface description becomes a packet, how long a reply it
 * expects, and what happens when it is executed. The tests load a small XML text into a fresh
 * tree, look the sequence up by id and compare its transmit and receive buffers. A recording board
 * attached to the tree takes the packet and hands back queued replies. Malformed sequences must
 * fail at load time, with the reason in the debug log.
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

// Wraps the body in the elements the loader expects around a sequence, so a test spells out just
// the part it is about.
std::string interface(const std::string& body) { return "<kr5><interface>" + body + "</interface></kr5>"; }

TEST(Seq, EmptySequenceIsTheHeaderAlone) {
  Root root;
  ASSERT_TRUE(load(root, interface("<seq id=\"s\"/>")));
  Seq* seq = root.interface()->find_seq("s", true);
  EXPECT_EQ(seq->tx(), (Bytes{5, 0, 0, 0, 0, 0}));
  // Even without commands a reply has one byte, the board's status.
  EXPECT_EQ(seq->rx().size(), 1u);
  EXPECT_EQ(seq->command_count(), 0);
}

TEST(Seq, CommandsAreLaidOutBackToBackWithTheirReplies) {
  Root root;
  RecordingHost board(root, RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, interface("<seq id=\"s\"><cmd_mm_rd id=\"m\" addr=\"0x10\"/>"
                                   "<cmd_rd id=\"r\" num_bits=\"16\"/></seq>")));
  Seq* seq = root.interface()->find_seq("s", true);
  // Byte 3 counts the two commands and byte 5 the nine bytes that follow the six-byte header, 15
  // in all.
  EXPECT_EQ(seq->tx(), (Bytes{5, 0, 0, 2, 0, 9, 8, 0, 0x10, 0, 0, 0, 1, 0, 16}));
  // One status byte and two bytes for the 16-bit read leave four for the memory-mapped read.
  EXPECT_EQ(seq->rx().size(), 7u);

  board.replies.push_back({1, 2, 3, 4, 5, 6, 2});
  EXPECT_TRUE(seq->execute());
  ASSERT_EQ(board.sent.size(), 1u);
  EXPECT_EQ(board.sent[0], seq->tx());
  EXPECT_EQ(board.replyLengths, (std::vector<unsigned>{7}));
  EXPECT_EQ(seq->rx(), (Bytes{1, 2, 3, 4, 5, 6, 2}));

  // The last reply byte decides the result: 2 was a success above, 3 is a failure.
  board.replies.push_back({0, 0, 0, 0, 0, 0, 3});
  EXPECT_FALSE(seq->execute()) << "the board's verdict comes back unchanged";
}

TEST(Seq, WithoutABoardTheRootReports) {
  DebugLogCapture capture;
  Root root;
  ASSERT_TRUE(load(root, interface("<seq id=\"s\"/>")));
  // No board was attached to this tree, so there is nothing to hand the packet to.
  EXPECT_FALSE(root.interface()->find_seq("s", true)->execute());
  EXPECT_NE(capture.text().find("execute_cmd_seq_helper not set\n"), std::string::npos) << capture.text();
}

TEST(Seq, CommandLookups) {
  DebugLogCapture capture;
  Root root;
  ASSERT_TRUE(load(root, interface("<seq id=\"s\"><cmd_wait id=\"w\" ms=\"1\"/><cmd_wait id=\"w\" ms=\"2\"/></seq>")));
  Seq* seq = root.interface()->find_seq("s", true);
  EXPECT_EQ(seq->find_cmd("w"), seq->cmd_at(0)) << "the first of an id";
  EXPECT_EQ(seq->find_cmd("x"), nullptr);
  // With two commands the valid indexes are 0 and 1; one past the end gives null and a log line.
  EXPECT_EQ(seq->cmd_at(2), nullptr);
  EXPECT_NE(capture.text().find("index out of range:2\n"), std::string::npos) << capture.text();
}

TEST(Seq, AttributesAndChildren) {
  struct Case {
    const char* body;
    const char* message;
  };
  const Case cases[] = {
      {"<seq/>", "id length invalid\n"},
      {"<seq id=\"s\" mode=\"1\"/>", "Unknown attribute:mode\n"},
      {"<seq id=\"s\"><wait/></seq>", "Unknown element:wait\n"},
  };
  for (const Case& c : cases) {
    // A new log and tree per case keep an earlier case's message from satisfying this one.
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, interface(c.body))) << c.body;
    EXPECT_NE(capture.text().find(c.message), std::string::npos) << capture.text();
  }
}

// The item count is one byte of the packet header.
TEST(Seq, MoreThan255CommandsAreRefused) {
  std::string commands;
  for (int i = 0; i < 255; ++i)
    commands += "<cmd_wait/>";
  Root fits;
  ASSERT_TRUE(load(fits, interface("<seq id=\"s\">" + commands + "</seq>")));
  // 255 is the largest count the byte can hold; one more would wrap to 0.
  EXPECT_EQ(fits.interface()->find_seq("s", true)->tx()[3], 255);

  DebugLogCapture capture;
  Root root;
  EXPECT_FALSE(load(root, interface("<seq id=\"s\">" + commands + "<cmd_wait/></seq>")));
  EXPECT_NE(capture.text().find("too many commands for one sequence:"), std::string::npos) << capture.text();
}

} // namespace
