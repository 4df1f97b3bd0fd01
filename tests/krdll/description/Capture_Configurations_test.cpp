/*
 * Checks how capture_configurations elements turn into the public and private record arrays, and
 * what is logged when they can't. The tests build XML from small string helpers, load it into a
 * Root and read the records, the texts of the named values or the captured log. Attributes of the
 * outer element feed a separate default configuration, while each accepted child takes the next
 * record slot. The later tests run the action lists of the stages and carry changed records back
 * into the texts.
 */
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using kr::test::contains;
using kr::test::DebugLogCapture;
using kr::test::load;
using kr::test::RecordingHost;

// The attribute text is joined directly to the element name, so a caller must begin it with a
// space.
std::string configurations(const std::string& body, const std::string& attributes = "") {
  return "<kr5><capture_configurations" + attributes + ">" + body + "</capture_configurations></kr5>";
}

// The id and name are written even when empty. Further attributes need a leading space here as
// well, because they follow the closing quote of the name.
std::string configuration(const std::string& id, const std::string& name, const std::string& body = "",
                          const std::string& attributes = "") {
  return "<capture_configuration id=\"" + id + "\" name=\"" + name + "\"" + attributes + ">" + body +
         "</capture_configuration>";
}

// Entry i of the list holds i + 1, so a test can tell from a value which position it came from,
// and an entry that was not filled stands out as 0.
std::string numbers(const char* list, int count) {
  std::string text = std::string("<") + list + ">";
  for (int i = 0; i < count; ++i)
    text += "<number>" + std::to_string(i + 1) + "</number>";
  return text + "</" + list + ">";
}

TEST(Capture_Configurations, ValuesFillThePublicAndPrivateRecords) {
  Root root;
  // The first configuration gives its channels twice, as a list of two and as the attribute
  // channels:3, to show which of them wins. The second gives nothing but its id and name, to show
  // what an absent attribute leaves behind.
  ASSERT_TRUE(load(
      root, configurations(configuration("c1", "adc16",
                                         numbers("channel_selection", 2) + "<lsb_pos><number>0x1F;</number></lsb_pos>",
                                         " bit_width=\"16\" sampling_frequency_changes=\"1\" default_format=\"twos\""
                                         " max=\"0x10000\" min=\"256\" acq_num_channels=\"2\""
                                         " acq_num_samples_per_channel=\"4\" num_bytes_per_acq=\"4\""
                                         " max_acqs_per_buffer=\"8\" max_bufs_per_set=\"3\" num_sets=\"5\""
                                         " num_selectable_channels=\"6\" external_buffer=\"1\""
                                         " enable_buffer_concatentation=\"true\" channels:3=\"9\"") +
                               configuration("c2", "plain"),
                           " bit_width=\"12\" channels:1=\"7\" lsb_pos:63=\"2\"")));
  Capture_Configurations* all = root.capture_configurations();
  ASSERT_EQ(all->count(), 2);
  const Kr_Capture_Configuration& p = all->public_records()[0];
  const Kr_Priv_Cap_Config& q = all->private_records()[0];
  EXPECT_STREQ(p.Name, "adc16");
  EXPECT_EQ(p.BitSize, 16u);
  EXPECT_EQ(p.sampling_freq_changes, 1u);
  EXPECT_EQ(p.default_data_format, KrTwosComplementFormat);
  EXPECT_EQ(p.TransferMaxSize, 0x10000u);
  EXPECT_EQ(p.TransferMinSize, 256u);
  EXPECT_EQ(q.num_channels_per_acq, 2u);
  EXPECT_EQ(q.num_samples_per_channel_per_acq, 4u);
  // The attribute num_bytes_per_acq fills num_bytes_per_fpga_word. The record field that shares
  // the attribute's name is a different one and stays 0.
  EXPECT_EQ(q.num_bytes_per_fpga_word, 4u);
  EXPECT_EQ(q.num_bytes_per_acq, 0u) << "left to the capture calculation";
  EXPECT_EQ(q.max_num_acqs_per_buf, 8u);
  EXPECT_EQ(q.max_num_bufs_per_set, 3u);
  EXPECT_EQ(q.num_sets, 5u);
  EXPECT_EQ(q.num_selectable_hw_data_streams, 6u);
  EXPECT_EQ(q.external_buffer, 1u);
  EXPECT_EQ(q.enable_buffer_concatentation, 1u);
  EXPECT_EQ(q.channel_input_selection[0], 1u);
  EXPECT_EQ(q.channel_input_selection[1], 2u);
  EXPECT_EQ(q.channel_input_selection[3], 0u) << "the list decides, not the attribute";
  // The number ends at the semicolon, so 0x1F; is read as 31.
  EXPECT_EQ(q.sample_lsb_positions[0], 31u);
  // The text agrees with the record: it shows 0 and not the 9 that the attribute gave.
  EXPECT_EQ(all->find("adc16", true)->find_value("channels:3")->text(), "0");

  const Kr_Capture_Configuration& plain = all->public_records()[1];
  EXPECT_STREQ(plain.Name, "plain");
  // 85 marks an attribute that was left out of a configuration, which keeps it apart from a given
  // 0.
  EXPECT_EQ(plain.sampling_freq_changes, 85u) << "not given";
  EXPECT_EQ(plain.default_data_format, KrOffsetBinaryFormat);
  EXPECT_EQ(all->at(1), all->find("plain", true));
  // An index equal to the count is already past the end and gives null, even though the record
  // arrays have more slots.
  EXPECT_EQ(all->at(2), nullptr);

  // The default configuration is built from the attributes of the outer element. It has its own
  // records and the fixed id def, and it is not part of the count of 2 above.
  Capture_Configuration* defaults = all->default_configuration();
  EXPECT_STREQ(defaults->public_record()->Name, "default");
  EXPECT_EQ(defaults->id(), "def");
  EXPECT_EQ(defaults->public_record()->BitSize, 12u);
  EXPECT_EQ(defaults->public_record()->sampling_freq_changes, 0u) << "the default's not-given mark becomes 0";
  EXPECT_EQ(defaults->private_record()->channel_input_selection[1], 7u);
  EXPECT_EQ(defaults->private_record()->sample_lsb_positions[63], 2u);
}

TEST(Capture_Configurations, WithoutTheElementEverythingIsZero) {
  Root root;
  ASSERT_TRUE(load(root, "<kr5/>"));
  Capture_Configurations* all = root.capture_configurations();
  EXPECT_EQ(all->count(), 0);
  const Kr_Capture_Configuration zero_public{};
  const Kr_Priv_Cap_Config zero_private{};
  // All slots are compared and not just the first, since the arrays have their full size even when
  // the count is 0. Comparing whole records with memcmp also covers fields that are added to the
  // structs later.
  for (int i = 0; i < PUBLIC_KR_MAX_CONFIGURATIONS; ++i) {
    EXPECT_EQ(std::memcmp(&all->public_records()[i], &zero_public, sizeof zero_public), 0) << i;
    EXPECT_EQ(std::memcmp(&all->private_records()[i], &zero_private, sizeof zero_private), 0) << i;
  }
  EXPECT_TRUE(all->default_configuration()->execute_stage("pre_init")) << "an unread default's lists are empty";
}

// Two outer elements share one list of configurations but not their defaults. The second element
// adds to the slots that the first one filled, while the default configuration is read from the
// start again, so the bit_width of 8 is gone.
TEST(Capture_Configurations, ASecondElementReadsTheDefaultsAgain) {
  Root root;
  ASSERT_TRUE(load(root, "<kr5><capture_configurations bit_width=\"8\">" + configuration("a", "first") +
                             "</capture_configurations><capture_configurations name=\"again\">" +
                             configuration("b", "second") + "</capture_configurations></kr5>"));
  Capture_Configurations* all = root.capture_configurations();
  EXPECT_EQ(all->count(), 2);
  EXPECT_STREQ(all->default_configuration()->public_record()->Name, "again");
  EXPECT_EQ(all->default_configuration()->public_record()->BitSize, 0u) << "the defaults start afresh";
  EXPECT_STREQ(all->public_records()[1].Name, "second");
}

TEST(Capture_Configurations, NumberTexts) {
  struct Case {
    const char* text;
    std::uint32_t number;
  };
  // Characters before the first digit are dropped, a minus sign included, so both " -12" and "x12"
  // give 12. A leading 0 means octal, making 010 equal 8, and 0x or 0X means hexadecimal. Reading
  // stops at the first character that doesn't fit, text without a number gives 0, and anything
  // above the largest signed 32-bit value is held at 2147483647.
  const Case cases[] = {
      {"12", 12},
      {" -12", 12},
      {"0x1F;", 31},
      {"12x4", 12},
      {"010", 8},
      {"0x", 0},
      {"none", 0},
      {"0xFFFFFFFF", 2147483647},
      {"4294967296", 2147483647},
      {"0X1f", 31},
      {"x12", 12},
      {"1 2", 1},
  };
  for (const Case& c : cases) {
    // A new Root for each case keeps the configuration in slot 0, where the check below looks for
    // it.
    Root root;
    ASSERT_TRUE(load(root, configurations(configuration(
                               "c", "n", std::string("<lsb_pos><number>") + c.text + "</number></lsb_pos>"))))
        << c.text;
    EXPECT_EQ(root.capture_configurations()->private_records()[0].sample_lsb_positions[0], c.number) << c.text;
  }
}

TEST(Capture_Configurations, ListLimits) {
  DebugLogCapture capture;
  Root root;
  // The lists hold at most 16 channels and 64 bit positions, and two of these go one over. A list
  // that is too long is logged and left out as a whole, but the load still succeeds and the
  // configurations after it are read.
  ASSERT_TRUE(load(root, configurations(configuration("a", "too_many", numbers("channel_selection", 17),
                                                      " channels:0=\"5\" lsb_pos:0=\"6\"") +
                                        configuration("b", "sixteen", numbers("channel_selection", 16)) +
                                        configuration("c", "lsb", numbers("lsb_pos", 65)))));
  const Kr_Priv_Cap_Config* records = root.capture_configurations()->private_records();
  EXPECT_TRUE(contains(capture.text(), "ID:a] Too many channel elements specified\n")) << capture.text();
  EXPECT_EQ(records[0].channel_input_selection[0], 5u) << "the arrays stay as the attributes made them";
  EXPECT_EQ(records[0].sample_lsb_positions[0], 6u);
  // Sixteen entries are the most that fit, so the last one must still arrive in index 15.
  EXPECT_EQ(records[1].channel_input_selection[15], 16u);
  EXPECT_TRUE(contains(capture.text(), "ID:c] Too many lsb_pos elements specified\n")) << capture.text();
  // Had the first 64 of the 65 numbers been kept, this entry would be 64.
  EXPECT_EQ(records[2].sample_lsb_positions[63], 0u);
}

// Too many configurations is a harder limit than too many list entries: the load fails. The 32
// that were read before it stay in the records and in the count.
TEST(Capture_Configurations, TheThirtyThirdConfigurationStopsTheParse) {
  std::string body;
  for (int i = 0; i < 32; ++i)
    body += configuration("c" + std::to_string(i), "n" + std::to_string(i));
  Root full;
  ASSERT_TRUE(load(full, configurations(body)));
  EXPECT_EQ(full.capture_configurations()->count(), 32);
  EXPECT_STREQ(full.capture_configurations()->public_records()[31].Name, "n31");

  // Capturing starts after the load that fits, so the message must come from the second one.
  DebugLogCapture capture;
  Root over;
  EXPECT_FALSE(load(over, configurations(body + configuration("c32", "n32"))));
  EXPECT_TRUE(
      contains(capture.text(), "Element:capture_configurations] Too many configuraions:capture_configuration\n"))
      << capture.text();
  EXPECT_EQ(over.capture_configurations()->count(), 32);
}

TEST(Capture_Configurations, TheFirstOfANameIsKept) {
  Root root;
  // A repeated name is not an error. The load succeeds, but "b" is dropped and never counted, so
  // "other" moves up into slot 1.
  ASSERT_TRUE(load(root, configurations(configuration("a", "same", "", " bit_width=\"8\"") +
                                        configuration("b", "same", "", " bit_width=\"10\"") +
                                        configuration("c", "other", "", " bit_width=\"12\""))));
  Capture_Configurations* all = root.capture_configurations();
  EXPECT_EQ(all->count(), 2);
  EXPECT_EQ(all->find("same", true)->id(), "a");
  EXPECT_EQ(all->public_records()[0].BitSize, 8u);
  EXPECT_EQ(all->public_records()[1].BitSize, 12u) << "the next configuration took the same slot";
  Base_Val_Type* reference = nullptr;
  // The path is the configuration's name, a colon and the value's name. With a duplicate name in
  // the document it must lead to the value of the configuration that was kept.
  ASSERT_TRUE(val_parser(&root, "same:bit_width", reference, true));
  EXPECT_EQ(reference, all->find("same", true)->find_value("bit_width"));
}

TEST(Capture_Configurations, ReadingErrors) {
  struct Case {
    std::string document;
    const char* message;
  };
  // The message fragments include the tail of the location prefix, which pins the element that
  // reported the error as well as its wording. The document with the speed attribute appears twice
  // because the fault is logged at two levels, first by the configuration and then by the element
  // around it. Stage ids are case sensitive, so Pre_Init is refused. An unknown child of the outer
  // element is reported as a fault of the default settings.
  const Case cases[] = {
      {configurations("<capture_configuration name=\"n\"/>"), "] id length invalid\n"},
      {configurations("<capture_configuration id=\"c\"/>"), "ID:c] name must be supplied\n"},
      {configurations(configuration("c", "n", "", " speed=\"1\"")), "ID:c] Unknown attribute:speed\n"},
      {configurations(configuration("c", "n", "", " speed=\"1\"")),
       "Element:capture_configurations] Capture configuration invalid:[Line:1 Element:capture_configuration ID:c] \n"},
      {configurations(configuration("c", "n", "<actions/>")),
       "ID:c] All capture configuration actions must have an id that represents the stage at which those actions "
       "should be executed.\n"},
      {configurations(configuration("c", "n", "<actions id=\"Pre_Init\"/>")),
       "ID:c] actions stage id invalid:Pre_Init\n"},
      {configurations(configuration("c", "n", "<actions id=\"pre_init\" x=\"1\"/>")), "ID:c] actions invalid:"},
      {configurations(configuration("c", "n", "<stages/>")), "ID:c] Unknown element:stages\n"},
      {configurations(configuration("c", "n", "<lsb_pos><value/></lsb_pos>")),
       "Element:lsb_pos] Unknown element:value\n"},
      {configurations("<stages/>"), "Element:capture_configurations] Default settings invalid:[Line:1 "
                                    "Element:capture_configurations ID:def] \n"},
      {configurations("", " speed=\"1\""), "Element:kr5] Object invalid:"},
  };
  for (const Case& c : cases) {
    // The capture is made anew for each case, so a message logged by an earlier document can't
    // satisfy a later check.
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, c.document)) << c.document;
    EXPECT_TRUE(contains(capture.text(), c.message)) << c.document << "\n" << capture.text();
  }
}

TEST(Capture_Configurations, StagesRunTheirLists) {
  DebugLogCapture capture;
  Root root;
  RecordingHost host(root);
  // The sanity_check action clears the pass flag only while calculated_clk_freq is non-zero, which
  // lets the test switch it on from outside. The pre_init stage is given twice on purpose.
  ASSERT_TRUE(load(root, configurations(configuration(
                             "c", "n",
                             "<actions id=\"sanity_check\"><action_update_capture_configuration config=\"n\" "
                             "sanity_check_pass=\"0\" condition=\"calculated_clk_freq\"/></actions>"
                             "<actions id=\"pre_init\"><action_fpga_reset/></actions>"
                             "<actions id=\"pre_init\"><action_fpga_reset/></actions>"))));
  Capture_Configuration* c = root.capture_configurations()->find("n", true);
  // The result tells whether the list ran, not whether the check passed. It stays true further
  // down when the flag has been cleared, so a caller must ask sanity_check_pass as well.
  EXPECT_TRUE(c->execute_stage("sanity_check"));
  EXPECT_TRUE(c->sanity_check_pass()) << "nothing cleared the flag";
  // Any non-zero frequency makes the condition hold; 1 is enough. The value is held as a double,
  // and the cast must name that type.
  dynamic_cast<Basic_Val_Type<double>*>(root.find_value("calculated_clk_freq"))->set(1);
  EXPECT_TRUE(c->execute_stage("sanity_check"));
  EXPECT_FALSE(c->sanity_check_pass());
  EXPECT_TRUE(c->execute_stage("sanity_check")) << "the flag is set again before the list runs";
  EXPECT_FALSE(c->sanity_check_pass());

  EXPECT_TRUE(c->execute_stage("pre_init"));
  EXPECT_EQ(host.fpgaResets, 2) << "a repeated stage element adds to the same list";
  EXPECT_TRUE(c->execute_stage("post_data")) << "an empty list succeeds";
  // A stage name in the wrong case gives false and runs nothing, so the reset count below is still
  // 2.
  EXPECT_FALSE(c->execute_stage("Pre_Init"));
  EXPECT_EQ(host.fpgaResets, 2);

  // Names are matched with their case, so "N" does not find "n". A failed lookup returns null and
  // leaves a line in the log.
  EXPECT_EQ(root.capture_configurations()->find("N", true), nullptr);
  EXPECT_EQ(c->find_value("colour"), nullptr);
  EXPECT_TRUE(contains(capture.text(), "Element:capture_configurations] id not found:N\n")) << capture.text();
  EXPECT_TRUE(contains(capture.text(), "ID:c] id not found:colour\n")) << capture.text();
}

TEST(Capture_Configurations, UpdateTextsShowTheRecords) {
  Root root;
  ASSERT_TRUE(load(root, configurations(configuration("c", "n", "", " max=\"5\""))));
  Capture_Configurations* all = root.capture_configurations();
  // The records are changed directly here, while the text of max still holds the 5 from the
  // document.
  all->public_records()[0].TransferMaxSize = 77;
  all->private_records()[0].num_sets = 3;
  ASSERT_TRUE(all->update_texts());
  EXPECT_EQ(all->find("n", true)->find_value("max")->text(), "77");
  EXPECT_EQ(all->find("n", true)->find_value("num_sets")->text(), "3");
  // A refresh works from the texts. Since update_texts has already carried 77 into them, the
  // record keeps it and does not fall back to 5.
  ASSERT_TRUE(root.refresh_globals());
  EXPECT_EQ(all->public_records()[0].TransferMaxSize, 77u);
}

} // namespace
