/*
 * Runs action lists from small XML descriptions and checks what they change in the description and
 * what they send to the board. A test builds its document as text, loads it into a Root and, where
 * the load is meant to succeed, executes the boot_seq or calc_clk_freq list. The effects are read
 * back through value references, the transmit bytes of a sequence and the calls kept by
 * RecordingHost, while DebugLogCapture holds the messages of refusals. A missing reference, such
 * as no seq attribute, already fails the load, whereas a reference to something that does not
 * exist fails when the list runs.
 */
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using kr::test::contains;
using kr::test::DebugLogCapture;
using kr::test::load;
using kr::test::RecordingHost;
using Bytes = std::vector<std::uint8_t>;

// Two 16-bit writes "a" and "b" in sequence "s", a 64-bit write with a
// 4-byte array in sequence "t", and a register with two bitfields.
const std::string interface =
    "<interface>"
    "<seq id=\"s\">"
    "<cmd_wr id=\"a\" num_bits=\"16\"><bitfield id=\"value\" start_bit=\"0\" num_bits=\"16\"/>"
    "</cmd_wr>"
    "<cmd_wr id=\"b\" num_bits=\"16\"><bitfield id=\"value\" start_bit=\"0\" num_bits=\"16\"/>"
    "</cmd_wr></seq>"
    "<seq id=\"t\"><cmd_wr id=\"w\" num_bits=\"64\">"
    "<array id=\"bytes\" start_byte=\"2\" num_bytes=\"4\"/></cmd_wr></seq>"
    "</interface>"
    "<registers><register id=\"r\" caption=\"R\" addr=\"0x10\" address_space=\"spi\">"
    "<bitfield id=\"low\" start_bit=\"0\" num_bits=\"4\"/>"
    "<bitfield id=\"high\" start_bit=\"4\" num_bits=\"4\"/></register></registers>";

std::string document(const std::string& boot_seq, const std::string& more = "") {
  return "<kr5>" + interface + more + "<boot_seq>" + boot_seq + "</boot_seq></kr5>";
}

// Resolves a reference such as "s:a:value" the way an action does, with logging of misses switched
// on. A value that is missing or not of the 32-bit unsigned kind gives 0xDEADBEEF, so the
// comparison in the caller fails visibly instead of dereferencing null.
std::uint32_t word(Root& root, const std::string& reference) {
  Base_Val_Type* value = nullptr;
  EXPECT_TRUE(val_parser(&root, reference, value, true)) << reference;
  bool valid = false;
  auto* typed = dynamic_cast<Basic_Val_Type<std::uint32_t>*>(value);
  return typed ? *typed->get(&valid) : 0xDEADBEEF;
}

// The name has to be one of the root's double globals, because the result of the cast is
// dereferenced directly.
double global(Root& root, const std::string& name) {
  bool valid = false;
  return *dynamic_cast<Basic_Val_Type<double>*>(root.find_value(name))->get(&valid);
}

// Returns the bytes by value, so a test can keep them as a snapshot and compare them after a later
// run has changed the sequence.
Bytes tx(Root& root, const char* seq) { return root.interface()->find_seq(seq, true)->tx(); }

// The second of three actions names a global that does not exist. The first has already taken
// effect by then and is not rolled back: calculated_clk_freq stays 1, while fpga_clk_freq keeps
// its initial 0.
TEST(Actions, AListStopsAtItsFirstFailure) {
  DebugLogCapture capture;
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, document("<action_update_global calculated_clk_freq=\"1\"/>\n"
                                  "<action_update_global missing=\"2\"/>\n"
                                  "<action_update_global fpga_clk_freq=\"3\"/>")));
  EXPECT_FALSE(root.execute_boot_seq());
  EXPECT_EQ(global(root, "calculated_clk_freq"), 1);
  EXPECT_EQ(global(root, "fpga_clk_freq"), 0) << "the third action never ran";
  // A failure is logged in layers: the value that was not found, the update that failed because of
  // it, and finally the list's dump of the failed action with its name=value pairs.
  const std::string log = capture.text();
  EXPECT_TRUE(contains(log, "ERROR:[Line:3 Element:action_update_global] Value not found:missing\n")) << log;
  EXPECT_TRUE(contains(log, "] update_vals failed\n")) << log;
  EXPECT_TRUE(contains(log, "Element:boot_seq] \naction_update_global: id:\n    missing=2\n")) << log;

  Root empty;
  EXPECT_TRUE(empty.execute_boot_seq()) << "no list, or an empty one, succeeds";
}

// A condition is an expression over current values, not a flag fixed at load. In the first run "0"
// and the still zero calculated_clk_freq skip two resets, so only the unconditional one counts,
// giving 1. After the global is set to 2 the second run performs two resets, which makes 3.
TEST(Actions, ConditionsAreEvaluatedAtEveryRun) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, document("<action_fpga_reset condition=\"0\"/>"
                                  "<action_fpga_reset condition=\"calculated_clk_freq\"/>"
                                  "<action_fpga_reset/>")));
  EXPECT_TRUE(root.execute_boot_seq());
  EXPECT_EQ(host.fpgaResets, 1);
  dynamic_cast<Basic_Val_Type<double>*>(root.find_value("calculated_clk_freq"))->set(2);
  EXPECT_TRUE(root.execute_boot_seq());
  EXPECT_EQ(host.fpgaResets, 3);
}

// The attributes are written b first, yet a:value is applied first. In the first run a copies b's
// old 0 and only then does b become 7; in the second run a copies that 7. A description that needs
// one pair to see another's new value therefore depends on the names, not on the written order.
TEST(Actions, PairsApplyInByteOrderOfTheirNames) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, document("<action_exec_seq seq=\"s\" b:value=\"7\" a:value=\"s:b:value\"/>")));
  ASSERT_TRUE(root.execute_boot_seq());
  EXPECT_EQ(word(root, "s:a:value"), 0u) << "a took b's value before b was set";
  EXPECT_EQ(word(root, "s:b:value"), 7u);
  ASSERT_TRUE(root.execute_boot_seq());
  EXPECT_EQ(word(root, "s:a:value"), 7u);
  ASSERT_EQ(host.sent.size(), 2u);
  // Both runs send sequence s, but a is 0 in the first packet and 7 in the second.
  EXPECT_NE(host.sent[0], host.sent[1]);
  EXPECT_EQ(host.sent[1], tx(root, "s"));
}

// Setting an array changes only the command held in memory; the bytes go out with the next
// action_exec_seq of that sequence. Of the five actions three send something: s, then t, then s
// again, as the fourth is skipped by its condition.
TEST(Actions, SequencesReachTheBoardInListOrderWithTheirArrays) {
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, document("<action_exec_seq seq=\"s\" a:value=\"0x1234\"/>"
                                  "<action_set_seq_array seq=\"t\" cmd_name=\"w\" array_name=\"bytes\" "
                                  "ar_sz=\"3\"><raw_data>9,8,7</raw_data></action_set_seq_array>"
                                  "<action_exec_seq seq=\"t\"/>"
                                  "<action_exec_seq seq=\"s\" condition=\"0\"/>"
                                  "<action_exec_seq seq=\"s\" b:value=\"5\"/>")));
  ASSERT_TRUE(root.execute_boot_seq());
  ASSERT_EQ(host.sent.size(), 3u);
  EXPECT_EQ(host.sent[1], tx(root, "t"));
  // Nine bytes precede the data of command w, whose 64 bits fill the remaining eight. The array
  // starts at byte 2 of those, so 9, 8, 7 follow two zeros, and with ar_sz 3 the fourth array byte
  // stays 0.
  EXPECT_EQ(Bytes(host.sent[1].begin() + 9, host.sent[1].end()), (Bytes{0, 0, 9, 8, 7, 0, 0, 0}));
  EXPECT_EQ(host.sent[2], tx(root, "s"));
  EXPECT_EQ(host.sent[0].size(), host.sent[2].size());
  EXPECT_NE(host.sent[0], host.sent[2]) << "b was set for the second run only";
  // Values persist between runs: the last action sets only b, and a still holds what the first
  // action gave it.
  EXPECT_EQ(word(root, "s:a:value"), 0x1234u);
}

// This is the exception to the name order of pairs. "address" sorts before "spi_set_id", so plain
// ordering would let the address copy the declared set id 1. Reading back 2 shows that the new set
// id was in place before the other pairs were evaluated.
TEST(Actions, TheSpiSetIdOfAFastSpiBlockIsAppliedFirst) {
  Root root;
  RecordingHost host(root);
  const std::string pins = "<pins>"
                           "<line line_id=\"sclk\" set_id=\"1\" port_id=\"b\" bit=\"0\" output=\"1\"/>"
                           "<line line_id=\"mosi\" set_id=\"1\" port_id=\"b\" bit=\"2\" output=\"1\"/>"
                           "<line line_id=\"sclk\" set_id=\"2\" port_id=\"d\" bit=\"0\" output=\"1\"/>"
                           "<line line_id=\"mosi\" set_id=\"2\" port_id=\"d\" bit=\"1\" output=\"1\"/>"
                           "</pins><interface><fast_spi id=\"f\" num_cmds=\"4\" spi_set_id=\"1\">"
                           "<fast_spi_bitfield id=\"address\" ofs=\"0\" num_bits=\"2\" line_id=\"mosi\" tx=\"1\"/>"
                           "</fast_spi></interface>";
  ASSERT_TRUE(load(root, "<kr5>" + pins +
                             "<boot_seq><action_exec_seq seq=\"f\" cmd:address=\"f:cmd:spi_set_id\" "
                             "cmd:spi_set_id=\"2\"/></boot_seq></kr5>"));
  ASSERT_TRUE(root.execute_boot_seq());
  EXPECT_EQ(word(root, "f:cmd:address"), 2u) << "the address took the new set id";
  ASSERT_EQ(host.sent.size(), 1u) << "the block runs once";
  EXPECT_EQ(host.sent[0], tx(root, "f"));
  // Set 1 has its lines on port b and set 2 on port d, so the packet itself shows that the changed
  // set id also decided how the block was encoded, not just the value of the address.
  EXPECT_EQ(host.sent[0][2], 3) << "on port D, the lines of set 2";
}

// These actions are well formed enough to load and fail only when run. The pairs are resolved
// before anything is transmitted, so a bad one leaves the host without any packet.
TEST(Actions, ExecSeqFailures) {
  // The expected message begins at the closing bracket of the log prefix, which leaves the line
  // and element part out of the comparison.
  struct Case {
    const char* action;
    const char* message;
  };
  const Case cases[] = {
      {"<action_exec_seq seq=\"x\"/>", "] seq not found:x\n"},
      {"<action_exec_seq seq=\"s\" avalue=\"1\"/>", "] could not split:avalue\n"},
      {"<action_exec_seq seq=\"s\" c:value=\"1\"/>", "] c not found\n"},
      {"<action_exec_seq seq=\"s\" a:size=\"1\"/>", "] Value not found:a:size\n"},
      {"<action_exec_seq seq=\"s\" a:value=\"nowhere:at_all\"/>", "] refresh failed: id:value val:nowhere:at_all\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    RecordingHost host(root);
    ASSERT_TRUE(load(root, document(c.action)));
    EXPECT_FALSE(root.execute_boot_seq()) << c.action;
    EXPECT_TRUE(host.sent.empty()) << c.action;
    EXPECT_TRUE(contains(capture.text(), c.message)) << c.action << "\n" << capture.text();
  }

  // A pair name is split at the colons and only the first two pieces count, so "a:value:ignored"
  // sets the same field as "a:value".
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(load(root, document("<action_exec_seq seq=\"s\" a:value:ignored=\"3\"/>")));
  EXPECT_TRUE(root.execute_boot_seq()) << "a third piece of a name is ignored";
  EXPECT_EQ(word(root, "s:a:value"), 3u);

  // The attribute name is 512 characters long with its "a:" prefix. Loading accepts it, while
  // execution reports failure and sends nothing.
  Root long_name;
  RecordingHost long_host(long_name);
  const std::string name = "a:" + std::string(510, 'v');
  ASSERT_TRUE(load(long_name, document("<action_exec_seq seq=\"s\" " + name + "=\"1\"/>")));
  EXPECT_FALSE(long_name.execute_boot_seq());
  EXPECT_TRUE(long_host.sent.empty());
}

// Here load itself must return false, so no list is executed and no host is needed. An action must
// name its target, a control reference must split into tab and control at a colon, and
// action_set_seq_array accepts neither unknown attributes nor unknown child elements.
TEST(Actions, ElementsTheListsRefuse) {
  struct Case {
    const char* boot_seq;
    const char* message;
  };
  const Case cases[] = {
      {"<action_exec_seq/>", "] Unknown sequence\n"},
      {"<action_set_reg_bitfields low=\"1\"/>", "] Unknown register\n"},
      {"<action_update_capture_configuration max=\"1\"/>", "] Unknown configuration\n"},
      {"<action_exec_formula x=\"1\"/>", "] Unknown formula\n"},
      {"<action_update_gui value=\"1\"/>", "] Unknown control\n"},
      {"<action_update_gui control=\"tab.control\"/>", "] could not split string:tab.control\n"},
      {"<action_enable_triggered_capture/>", "] Invalid format\n"},
      {"<action_set_seq_array seq=\"t\" cmd_name=\"w\" array_name=\"bytes\" size=\"2\"/>",
       "] Unknown attribute:size\n"},
      {"<action_set_seq_array cmd_name=\"w\" array_name=\"bytes\"/>", "] Unknown sequence\n"},
      {"<action_set_seq_array seq=\"t\" array_name=\"bytes\"/>", "] Unknown command name\n"},
      {"<action_set_seq_array seq=\"t\" cmd_name=\"w\"/>", "] Unknown array\n"},
      {"<action_set_seq_array seq=\"t\" cmd_name=\"w\" array_name=\"b\"><bytes/></action_set_seq_array>",
       "] Unknown element:bytes\n"},
      {"<action_sleep/>", "Element:boot_seq] Unknown element:action_sleep\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, document(c.boot_seq))) << c.boot_seq;
    EXPECT_TRUE(contains(capture.text(), c.message)) << c.boot_seq << "\n" << capture.text();
  }

  DebugLogCapture capture;
  Root root;
  // At 256 characters the control reference is one over the 255 that a reference may have. The
  // action logs the reason first, and the enclosing list then reports which action it rejected.
  const std::string control(256, 'c');
  EXPECT_FALSE(load(root, document("<action_update_gui control=\"" + control + "\"/>")));
  EXPECT_TRUE(contains(capture.text(), "] val too long to process:" + control + "\n"));
  EXPECT_TRUE(contains(capture.text(), "Element:boot_seq] Action invalid:[Line:1 Element:action_update_gui] \n"))
      << capture.text();

  // The list element is checked as well as its actions: calc_clk_freq with a mode attribute is
  // refused although it holds no action.
  Root listed;
  EXPECT_FALSE(load(listed, "<kr5><calc_clk_freq mode=\"1\"/></kr5>"));
}

// The cases fail at successive steps: finding the sequence, finding the command, checking that the
// parameter is an array and not a bitfield, and finally storing the data, of which the last action
// supplies none.
TEST(Actions, SetSeqArrayFailuresLeaveTheCommandAlone) {
  struct Case {
    const char* action;
    const char* message;
  };
  const Case cases[] = {
      {"<action_set_seq_array seq=\"x\" cmd_name=\"w\" array_name=\"bytes\"/>", "] seq not found:x\n"},
      {"<action_set_seq_array seq=\"t\" cmd_name=\"v\" array_name=\"bytes\"/>", "] command not found:v\n"},
      {"<action_set_seq_array seq=\"s\" cmd_name=\"a\" array_name=\"value\"/>", "] array parameter wrong type:value\n"},
      {"<action_set_seq_array seq=\"t\" cmd_name=\"w\" array_name=\"bytes\"/>",
       "] array parameter modification error:bytes\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    ASSERT_TRUE(load(root, document(c.action)));
    // Taken after the load and before the run, so any byte written by a failing action would show
    // as a difference.
    const Bytes before = tx(root, "t");
    EXPECT_FALSE(root.execute_boot_seq()) << c.action;
    EXPECT_EQ(tx(root, "t"), before);
    EXPECT_TRUE(contains(capture.text(), c.message)) << c.action << "\n" << capture.text();
  }
}

// A negative and a huge ar_sz are both accepted at run time, although the array has only 4 bytes.
// Both actions write the same place, so the bytes checked at the end are those left by the second:
// 1 and 2 at the start of the array, zeros after them.
TEST(Actions, ArraySizesOutsideAPacketAreClamped) {
  Root root;
  ASSERT_TRUE(load(root, document("<action_set_seq_array seq=\"t\" cmd_name=\"w\" array_name=\"bytes\" "
                                  "ar_sz=\"-5\"><raw_data>1,2</raw_data></action_set_seq_array>"
                                  "<action_set_seq_array seq=\"t\" cmd_name=\"w\" array_name=\"bytes\" "
                                  "ar_sz=\"0x7FFFFFFF\"><raw_data>1,2</raw_data></action_set_seq_array>")));
  ASSERT_TRUE(root.execute_boot_seq());
  const Bytes sent = tx(root, "t");
  EXPECT_EQ(Bytes(sent.begin() + 9, sent.end()), (Bytes{0, 0, 1, 2, 0, 0, 0, 0})) << "the second list";
}

// One list changes three kinds of target. Each is addressed in its own way: the register by id,
// the capture configuration by its name "c16" and not its id "one", and the global directly by the
// attribute name.
TEST(Actions, RegistersGlobalsAndConfigurations) {
  DebugLogCapture capture;
  Root root;
  RecordingHost host(root);
  ASSERT_TRUE(
      load(root, document("<action_set_reg_bitfields reg=\"r\" high=\"0xA\" low=\"5\"/>"
                          "<action_update_capture_configuration config=\"c16\" max=\"4096\" sanity_check_pass=\"0\"/>"
                          "<action_update_global calculated_clk_freq=\"125000000\"/>",
                          "<capture_configurations><capture_configuration id=\"one\" name=\"c16\"/>"
                          "</capture_configurations>")));
  ASSERT_TRUE(root.execute_boot_seq());
  // high fills bits 4 to 7 and low bits 0 to 3, so 0xA and 5 combine to 0xA5.
  EXPECT_EQ(root.registers()->find_register("r", true)->value(), 0xA5u);
  EXPECT_EQ(root.capture_configurations()->public_records()[0].TransferMaxSize, 4096u);
  EXPECT_EQ(global(root, "calculated_clk_freq"), 125000000.0);

  struct Case {
    const char* action;
    const char* message;
  };
  // Each action loads and then fails on a name. For action_update_global even id is taken as the
  // name of a global, which is why "id" is reported as not found. The control "t:c" passes the
  // load because it splits correctly; the missing tab is noticed only at the update.
  const Case cases[] = {
      {"<action_set_reg_bitfields reg=\"q\" low=\"1\"/>", "] register not found:q\n"},
      {"<action_set_reg_bitfields reg=\"r\" middle=\"1\"/>", "] update_vals failed:r\n"},
      {"<action_update_capture_configuration config=\"c8\" max=\"1\"/>", "] capture configuration not found:c8\n"},
      {"<action_update_capture_configuration config=\"c16\" maximum=\"1\"/>",
       "] update_vals failed: capture_configuration:c16\n"},
      {"<action_update_global id=\"g\"/>", "ERROR:[Line:1 Element:action_update_global] Value not found:id\n"},
      {"<action_update_gui control=\"t:c\" value=\"1\"/>", "] tab not found:t\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture failure;
    Root failing;
    ASSERT_TRUE(load(failing, document(c.action, "<capture_configurations><capture_configuration "
                                                 "id=\"one\" name=\"c16\"/></capture_configurations>")));
    EXPECT_FALSE(failing.execute_boot_seq()) << c.action;
    EXPECT_TRUE(contains(failure.text(), c.message)) << c.action << "\n" << failure.text();
  }
}

// The result belongs to the last formula action in the list, not to the last one that ran. The
// first action computes 21*2 = 42, but the second is skipped by its condition, so the list still
// reports that action's initial 0.
TEST(Actions, FormulasKeepTheirLastResult) {
  DebugLogCapture capture;
  Root root;
  const std::string formulas = "<formulas><formula id=\"twice\"><vars><var id=\"x\"/></vars>"
                               "<exprs><expr>x*2</expr></exprs></formula>"
                               "<formula id=\"bare\"><exprs><expr>1</expr></exprs></formula></formulas>";
  ASSERT_TRUE(load(root, "<kr5>" + formulas +
                             "<calc_clk_freq><action_exec_formula formula=\"twice\" x=\"21\"/>"
                             "<action_exec_formula formula=\"twice\" x=\"4\" condition=\"0\"/>"
                             "</calc_clk_freq><boot_seq><action_exec_formula formula=\"bare\"/></boot_seq>"
                             "</kr5>"));
  Actions* list = root.calc_clk_freq_actions();
  EXPECT_EQ(list->last_formula_result(), 0.0) << "before any run";
  ASSERT_TRUE(list->execute());
  EXPECT_EQ(list->last_formula_result(), 0.0) << "the last formula action never ran";
  // The count covers the actions in the list, including one whose condition keeps it from running.
  EXPECT_EQ(list->action_count(), 2);
  // A formula without a vars element loads, but executing it fails even when the action passes no
  // variables.
  EXPECT_FALSE(root.execute_boot_seq());
  EXPECT_TRUE(contains(capture.text(), "Element:action_exec_formula] no vars\n")) << capture.text();
}

// The order of the actions matters: action_get_detected_freq stores the host's measured clock in
// fpga_clk_freq, and the dump after it prints that new value.
TEST(Actions, BoardCallbacks) {
  DebugLogCapture capture;
  Root root;
  RecordingHost host(root);
  host.measuredClock = 61.44e6;
  ASSERT_TRUE(load(root, document("<action_enable_triggered_capture on=\"1\"/>"
                                  "<action_enable_triggered_capture on=\"2\"/>"
                                  "<action_get_detected_freq/>"
                                  "<action_dbg_dump caption=\"clock\" var_KrDouble=\"fpga_clk_freq\" "
                                  "var_KrWord=\"r:addr\"/>")));
  ASSERT_TRUE(root.execute_boot_seq());
  // An on value of 1 reaches the host as 1, but 2 arrives as 0: not every nonzero number switches
  // the capture on.
  EXPECT_EQ(host.triggeredCaptureValues, (std::vector<KrWord>{1, 0}));
  EXPECT_EQ(global(root, "fpga_clk_freq"), 61.44e6);
  const std::string log = capture.text();
  // The part of the attribute name after var_ selects the type in which the expression is
  // evaluated and printed. The double appears in the stream's short form, 6.144e+07, and the
  // register address 0x10 as decimal 16.
  EXPECT_TRUE(contains(log, "Dumping value of var_KrDouble :clock\nval_str:fpga_clk_freq val:6.144e+07\n")) << log;
  EXPECT_TRUE(contains(log, "Dumping value of var_KrWord :clock\nval_str:r:addr val:16\n")) << log;

  // A type that the dump does not know passes the load and fails at run time. Unlike
  // action_update_global, this action treats id as its own identifier, which then appears in the
  // log prefix.
  Root unknown;
  ASSERT_TRUE(load(unknown, document("<action_dbg_dump id=\"d\" var_KrLong=\"1\"/>")));
  EXPECT_FALSE(unknown.execute_boot_seq());
  EXPECT_TRUE(contains(capture.text(), "ERROR:[Line:1 Element:action_dbg_dump ID:d] Value not found:var_KrLong\n"))
      << capture.text();
}

} // namespace
