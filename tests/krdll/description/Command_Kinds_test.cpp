/*
 * Checks each kind of sequence command from its XML attributes to the bytes it puts in the packet
 * and the reply bytes it reserves. Most tests load a one-sequence document, then look at the tx
 * and rx buffers or at the log. Named values are tied to those buffers: setting one changes the
 * packet, and after a run the return values are read from the reply. Texts are a second copy that
 * a refresh writes over the buffers, so the order of setting, running and refreshing matters.
 */
#include "krdll/description/tree/Root.h"
#include "krdll/description/commands/Word_Field.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kr::test::Bytes;
using kr::test::DebugLogCapture;
using kr::test::load;

std::string sequence(const std::string& commands) {
  return "<kr5><interface><seq id=\"s\">" + commands + "</seq></interface></kr5>";
}

// Skips the six header bytes of the packet, so that the expected bytes start with the command's
// own code.
Bytes items(Root& root) {
  const Bytes& tx = root.interface()->find_seq("s", true)->tx();
  return Bytes(tx.begin() + 6, tx.end());
}

// The rx_size of a case counts the command's reply bytes only; the rx buffer is one byte longer,
// which the check adds.
struct Layout_Case {
  const char* command;
  Bytes item;
  int rx_size;
};

TEST(Command_Kinds, ItemLayouts) {
  // The first byte of each item is the command code. Bit counts are rounded up to bytes, so 12
  // bits reserve two. Byte order depends on the command: memory addresses and scan patterns go low
  // byte first, while the wait of 1000 ms goes high byte first as 03 E8.
  const Layout_Case cases[] = {
      {"<cmd_idle num_bits=\"8\" mode=\"2\"/>", {0, 2, 8}, 0},
      {"<cmd_rd num_bits=\"12\" mode=\"1\"/>", {1, 1, 12}, 2},
      {"<cmd_wr num_bits=\"12\" mode=\"3\"/>", {2, 3, 12, 0, 0}, 0},
      {"<cmd_output_enable line_id=\"ss\" state=\"1\" set_id=\"1\"/>", {3, 0x80 | 56}, 0},
      {"<cmd_drv line_id=\"mosi\" set_id=\"2\" level=\"1\"/>", {4, 0x80 | 59}, 0},
      {"<cmd_drv line_id=\"fpga_reset\" level=\"5\"/>", {4, 13}, 0},
      {"<cmd_port_fpga_set_options option=\"1\" data0=\"0x12\" data1=\"0x34\"/>", {5, 1, 0x12, 0x34}, 0},
      {"<cmd_port_fpga_get_options option=\"0\"/>", {6, 0}, 2},
      {"<cmd_port_fpga_set_state state=\"7\"/>", {7, 7}, 0},
      {"<cmd_mm_rd addr=\"0xE600\" sfr=\"true\"/>", {8, 1, 0x00, 0xE6, 0, 0}, 4},
      {"<cmd_mm_wr addr=\"0x12345678\" reg_val=\"0x12345678\" sfr=\"T\"/>",
       {9, 1, 0x78, 0x56, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12},
       0},
      {"<cmd_wait ms=\"1000\"/>", {10, 0x03, 0xE8}, 0},
      {"<cmd_i2c_rd dev_addr=\"0x50\" num_bytes=\"3\"/>", {13, 0x50, 3}, 3},
      {"<cmd_i2c_wr dev_addr=\"0x50\" num_bytes=\"257\"/>", {14, 0x50, 1, 0}, 0},
      {"<cmd_dcm_adv adv=\"2\" sel=\"1\"/>", {15, 2, 1}, 0},
      {"<cmd_dcm_scan dcm=\"1\" min=\"2\" max=\"3\" ch=\"4\" pattern_mask=\"0x1234\" pattern=\"0xABCD\"/>",
       {16, 1, 2, 3, 4, 0x34, 0x12, 0xCD, 0xAB},
       4},
  };
  for (const Layout_Case& c : cases) {
    Root root;
    ASSERT_TRUE(load(root, sequence(c.command))) << c.command;
    EXPECT_EQ(items(root), c.item) << c.command;
    EXPECT_EQ(root.interface()->find_seq("s", true)->rx().size(), static_cast<std::size_t>(c.rx_size + 1)) << c.command;
  }
}

TEST(Command_Kinds, AttributeErrors) {
  struct Case {
    const char* command;
    const char* message;
  };
  // The range and name messages end with the text that was given. Where num_bytes is left out,
  // nothing follows the colon, yet it is still an error.
  const Case cases[] = {
      {"<cmd_rd num_bits=\"8\" mode=\"4\"/>", "mode unknown:4\n"},
      {"<cmd_i2c_rd num_bytes=\"256\"/>", "num_bytes out of range:256\n"},
      {"<cmd_i2c_wr dev_addr=\"1\"/>", "num_bytes out of range:\n"},
      {"<cmd_output_enable line_id=\"sclk\" state=\"2\"/>", "state out of range:2\n"},
      {"<cmd_drv line_id=\"clock\" level=\"1\"/>", "line unknown:clock\n"},
      {"<cmd_drv level=\"1\"/>", "line_id not set\n"},
      {"<cmd_wait ms=\"1\" us=\"2\"/>", "Unknown attribute:us\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, sequence(c.command))) << c.command;
    EXPECT_NE(capture.text().find(c.message), std::string::npos) << capture.text();
    // The failure is logged twice, once with its cause and once as an invalid command.
    EXPECT_NE(capture.text().find("cmd invalid"), std::string::npos) << capture.text();
  }
}

TEST(Command_Kinds, NamedValuesChangeTheItemBytes) {
  Root root;
  ASSERT_TRUE(load(root, sequence("<cmd_drv id=\"d\" line_id=\"mosi\" set_id=\"2\" level=\"1\"/>"
                                  "<cmd_mm_wr id=\"w\" addr=\"1\" reg_val=\"2\"/>"
                                  "<cmd_wait id=\"t\" ms=\"5\"/>")));
  Seq* seq = root.interface()->find_seq("s", true);
  Cmd* drv = seq->find_cmd("d");
  Base_Val_Type* set_id = drv->find_value("set_id");
  // Setting the text alone does not reach the packet; the refresh turns it into a number and
  // places it.
  set_id->set_text("0");
  ASSERT_TRUE(set_id->refresh(&root));
  // Only the line number changes, from 59 for set 2 to 49 for set 0. The top bit, which carries
  // the level, is kept.
  EXPECT_EQ(seq->tx()[7], 0x80 | 49);

  Cmd* write = seq->find_cmd("w");
  dynamic_cast<Basic_Val_Type<std::uint32_t>*>(write->find_value("reg_val"))->set(0x12345678);
  // The drive command takes bytes 6 and 7 and the write starts at 8. Its code, flag and four
  // address bytes put the register value at 14.
  EXPECT_EQ(Bytes(seq->tx().begin() + 14, seq->tx().begin() + 18), (Bytes{0x78, 0x56, 0x34, 0x12}));

  Cmd* wait = seq->find_cmd("t");
  EXPECT_EQ(wait->find_value("ms")->text(), "5") << "texts mirror the placed bytes";
  // Unlike set_text, set changes the packet bytes at once, with no refresh in between.
  dynamic_cast<Basic_Val_Type<std::uint32_t>*>(wait->find_value("ms"))->set(0xABCD);
  EXPECT_EQ(Bytes(seq->tx().begin() + 19, seq->tx().begin() + 21), (Bytes{0xAB, 0xCD}));
}

TEST(Command_Kinds, ReturnValuesReadTheReplyUntilTheNextRefresh) {
  Root root;
  kr::test::RecordingHost board(root, kr::test::RecordingHost::FailWhenNoneQueued);
  ASSERT_TRUE(load(root, sequence("<cmd_mm_rd id=\"m\" addr=\"4\"/><cmd_port_fpga_get_options id=\"g\"/>"
                                  "<cmd_dcm_scan id=\"d\"/>")));
  Seq* seq = root.interface()->find_seq("s", true);
  // The reply is one run of bytes shared out in command order: four for the memory read, two for
  // the options, four for the scan and one at the end. It has to be queued before the sequence
  // runs.
  board.replies.push_back({0x78, 0x56, 0x34, 0x12, 0xAB, 0xCD, 0x02, 0x01, 0x05, 0x09, 0x02});
  ASSERT_TRUE(seq->execute());

  auto value = [&](const char* cmd, const char* name) {
    bool valid = false;
    return *dynamic_cast<Basic_Val_Type<std::uint32_t>*>(seq->find_cmd(cmd)->find_value(name))->get(&valid);
  };
  // The same reply holds both byte orders: the memory value comes low byte first, the options
  // value high byte first.
  EXPECT_EQ(value("m", "ret_val"), 0x12345678u);
  EXPECT_EQ(value("g", "ret_val"), 0xABCDu);
  EXPECT_EQ(value("d", "ret_val_max_count"), 0x0102u);
  bool valid = false;
  // This value is a single byte and not a 32-bit number, so the helper above can't read it.
  EXPECT_EQ(*dynamic_cast<Basic_Val_Type<unsigned char>*>(seq->find_cmd("d")->find_value("ret_val_ret"))->get(&valid),
            0x09);

  // The texts still hold what was placed, so a refresh writes them back over the reply.
  ASSERT_TRUE(seq->refresh_cmds());
  EXPECT_EQ(value("m", "ret_val"), 0u);
  EXPECT_EQ(seq->rx()[0], 0);
}

TEST(Command_Kinds, AliasesNameOtherValues) {
  DebugLogCapture capture;
  Root root;
  // In an alias the attribute's name is the new name and its text is the existing one. A target
  // that doesn't exist does not fail the load.
  ASSERT_TRUE(load(root, sequence("<cmd_mm_wr id=\"w\"><alias gain=\"reg_val\"/><alias lost=\"nothing\"/>"
                                  "</cmd_mm_wr>")));
  Cmd* write = root.interface()->find_seq("s", true)->find_cmd("w");
  // The alias leads to the same object, so a change made through either name is seen through both.
  EXPECT_EQ(write->find_value("gain"), write->find_value("reg_val"));
  EXPECT_EQ(write->find_value("lost"), nullptr);
  EXPECT_NE(capture.text().find("alias id not found:nothing\n"), std::string::npos) << capture.text();
  EXPECT_EQ(write->find_value("other"), nullptr);
  EXPECT_NE(capture.text().find("id not found:other\n"), std::string::npos) << capture.text();

  Root bad;
  EXPECT_FALSE(load(bad, sequence("<cmd_mm_wr><alias/></cmd_mm_wr>")));
  EXPECT_NE(capture.text().find("alias invalid:"), std::string::npos) << capture.text();
}

TEST(Command_Kinds, RawDataFillsTheWriteBytesBeforeEachRun) {
  struct Case {
    const char* text;
    Bytes bytes;
  };
  // Empty entries between commas are skipped, and spaces around a number don't matter. After the
  // entry x, which is no number, the 9 no longer arrives. Values beyond num_bytes are dropped, and
  // bytes without a value stay 0.
  const Case cases[] = {
      {"1, 0x20,, 3", {1, 32, 3, 0}},
      {" 7 ,x, 9", {7, 0, 0, 0}},
      {"1,2,3,4,5,6", {1, 2, 3, 4}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Root root;
    ASSERT_TRUE(load(root, sequence(std::string("<cmd_i2c_wr id=\"w\" num_bytes=\"4\"><raw_data>") + c.text +
                                    "</raw_data></cmd_i2c_wr>")));
    Seq* seq = root.interface()->find_seq("s", true);
    EXPECT_EQ(Bytes(seq->tx().begin() + 9, seq->tx().end()), (Bytes{0, 0, 0, 0})) << "not copied before a run";
    // The copy into the packet happens in this step and not while loading, which is why the bytes
    // were still 0 above.
    ASSERT_TRUE(seq->pre_execute_cmds());
    EXPECT_EQ(Bytes(seq->tx().begin() + 9, seq->tx().end()), c.bytes) << c.text;
  }
}

TEST(Command_Kinds, UnknownChildrenAreLoggedAndSkipped) {
  DebugLogCapture capture;
  Root root;
  // An unknown child leaves a command valid, whereas an unknown attribute makes the load fail.
  EXPECT_TRUE(load(root, sequence("<cmd_wait ms=\"1\"><note/></cmd_wait>")));
  EXPECT_NE(capture.text().find("Unknown element:note\n"), std::string::npos) << capture.text();
}

} // namespace
