/*
 * Checks how capture configurations are completed from three inputs: a string of data params, the
 * facts of the board, and the values a description or script supplies. The XML tests write a
 * description to a temporary file, load it into a Root and complete the records that the loaded
 * tree holds. The script tests pass a pair of public and private records instead, with open values
 * marked. Both paths read the data params first, because the bit size and the fallback LSB
 * positions come from them. A refusal shows as a false result, with its reason in error().
 */
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/tree/Root.h"
#include "krdll/boards/capture/Capture_Config_Calculator.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace kr::test {
namespace {

using Facts = Capture_Config_Calculator::Board_Facts;
// Stands for a value the script left open. It has to differ from 0, since 0 is also passed as a
// real value, for example as external_buffer or as a channel index.
constexpr KrWord mark = Capture_Config_Calculator::unset_mark;

// Sample ranges of the data params, with and without the adjustment for
// newer capture boards: the LSB positions a configuration without lists
// gets are lsb0 and lsb1.
TEST(Capture_Config_Calculator, XmlDataParamsAndUnpackerAdjustment) {
  // Numbers pair up as MSB and LSB, so "11 0" is 11 - 0 + 1 = 12 bits. Without the adjustment a
  // missing second range reads as 0 and 0. With it, "19 8" moves down to 15..4 and gains a second
  // range 16 bits higher, 31..20, whereas the two ranges of "35 24 43 32" both end at 31..20.
  const struct {
    const char* params;
    bool adjust;
    int msb0, lsb0, msb1, lsb1;
    KrWord bits;
  } cases[] = {
      {"11 0", false, 11, 0, 0, 0, 12},         {"11 0", true, 11, 0, 27, 16, 12},
      {"19 8", true, 15, 4, 31, 20, 12},        {"35 24 43 32", true, 31, 20, 31, 20, 12},
      {"11 0 27 16", false, 11, 0, 27, 16, 12}, {"19 8", false, 19, 8, 0, 0, 12},
  };
  for (const auto& c : cases) {
    Capture_Config_Calculator calculator(Facts{0, c.adjust, false, false});
    ASSERT_TRUE(calculator.read_xml_params(c.params)) << c.params;
    EXPECT_EQ(calculator.msb(0), c.msb0) << c.params;
    EXPECT_EQ(calculator.lsb(0), c.lsb0) << c.params;
    EXPECT_EQ(calculator.msb(1), c.msb1) << c.params;
    EXPECT_EQ(calculator.lsb(1), c.lsb1) << c.params;
    EXPECT_EQ(calculator.bit_size(), c.bits) << c.params;
  }
  // The first string is refused because its ranges differ in width, 12 bits against 8. The others
  // have an odd count of numbers, no numbers, or text that isn't a number.
  for (const char* refused : {"11 0 23 16", "11", "11 0 27", "", "x y"}) {
    Capture_Config_Calculator calculator(Facts{});
    EXPECT_FALSE(calculator.read_xml_params(refused)) << refused;
    EXPECT_EQ(calculator.error(), "Invalid bit range in DUT EEPROM") << refused;
  }
}

// Unlike the XML reader, the script reader doesn't refuse odd input but keeps the complete pairs
// it found. In the first case 0x3F is 63 and 060 is octal 48, so the third range is again 16 bits
// wide. In the second, 27 - 16 + 1 = 12 replaces the 16 of the first range. Asking for the LSB of
// a range that wasn't read gives 0.
TEST(Capture_Config_Calculator, ScriptDataParamsKeepWhatReads) {
  const struct {
    const char* params;
    int ranges;
    KrWord bits;
    int lsb2;
  } cases[] = {
      {"0xF 0 31 16 0x3F 060", 3, 16, 48}, // hexadecimal and octal prefixes
      {"15 0 27 16", 2, 12, 0},            // differing widths: the last one computed
      {"15 0 31", 1, 16, 0},               // a number without partner ends the reading
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    Capture_Config_Calculator calculator(Facts{});
    calculator.read_script_params(c.params);
    EXPECT_EQ(calculator.range_count(), c.ranges) << c.params;
    EXPECT_EQ(calculator.bit_size(), c.bits) << c.params;
    EXPECT_EQ(calculator.lsb(2), c.lsb2) << c.params;
  }
}

// A capture description loaded into a description root, as a board holds it.
class Xml_Completion : public testing::Test {
protected:
  // Replaces root, so a reference returned by an earlier call must not be used after the next one.
  // The load is checked with EXPECT_TRUE because a fatal assertion can't be used in a function
  // that returns a value.
  Capture_Configurations& load(const std::string& body) {
    const std::string path = folder / "test.cap.xml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the root reads it.
    std::ofstream(path) << "<kr5 version=\"1.0.0.0\">" << body << "</kr5>";
    root = std::make_unique<Root>();
    EXPECT_TRUE(root->load_description_file(path));
    return *root->capture_configurations();
  }
  // Builds a new calculator for each run and keeps it in the fixture, so that a test can still
  // read error() after a refusal. The default facts are a memory size of 0x20, no unpacker
  // adjustment, an FPGA and no legacy FPGA. The default params supply 12 bits.
  bool complete(Capture_Configurations& configurations, const char* params = "11 0",
                Facts facts = {0x20, false, true, false}) {
    calculator = std::make_unique<Capture_Config_Calculator>(facts);
    EXPECT_TRUE(calculator->read_xml_params(params));
    return calculator->complete_xml(configurations);
  }

  // Declared first and therefore destroyed last, after the root that was loaded from a file inside
  // it.
  TempFolder folder;
  std::unique_ptr<Root> root;
  std::unique_ptr<Capture_Config_Calculator> calculator;
};

// Configuration "a" takes the list's attributes, while "b" overrides several of them. The list's
// "twos" is the exception: "a" is still expected to come out as offset binary.
TEST_F(Xml_Completion, DefaultsFillWhatConfigurationsLeaveOpen) {
  auto& all = load(R"(<capture_configurations bit_width="14" default_format="twos" num_bytes_per_acq="4"
      acq_num_channels="2" acq_num_samples_per_channel="1" max_bufs_per_set="1" num_sets="1"
      num_selectable_channels="4" sampling_frequency_changes="1">
    <channel_selection><number>0</number><number>0xFFFF</number></channel_selection>
    <lsb_pos><number>0</number><number>16</number></lsb_pos>
    <capture_configuration id="a" name="Plain"/>
    <capture_configuration id="b" name="Own" bit_width="12" default_format="binary" max_acqs_per_buffer="100"
        min="10" sampling_frequency_changes="0">
      <channel_selection><number>3</number><number>1</number></channel_selection>
      <lsb_pos><number>4</number><number>20</number></lsb_pos>
    </capture_configuration>
  </capture_configurations>)");
  ASSERT_TRUE(complete(all)) << calculator->error();
  ASSERT_EQ(all.count(), 2);
  const Kr_Capture_Configuration* pub = all.public_records();
  const Kr_Priv_Cap_Config* priv = all.private_records();
  // Each configuration keeps the records of its place in the document.
  EXPECT_STREQ(pub[1].Name, "Own");
  EXPECT_EQ(pub[1].BitSize, 12u);
  EXPECT_EQ(pub[1].default_data_format, KrBinaryFormat);
  EXPECT_EQ(pub[1].sampling_freq_changes, 0u);
  EXPECT_EQ(pub[1].TransferMaxSize, 100u);
  EXPECT_EQ(pub[1].TransferMinSize, 10u);
  EXPECT_EQ(pub[1].num_channels_returned_to_user, 2u);
  EXPECT_EQ(priv[1].sample_lsb_positions[0], 4u);
  EXPECT_EQ(priv[1].sample_lsb_positions[1], 20u);
  EXPECT_EQ(priv[1].channel_input_selection[0], 3u);

  EXPECT_EQ(pub[0].BitSize, 14u);
  EXPECT_EQ(pub[0].default_data_format, KrOffsetBinaryFormat) << "a configuration always names a format";
  EXPECT_EQ(pub[0].sampling_freq_changes, 1u);
  EXPECT_EQ(priv[0].num_bytes_per_fpga_word, 4u);
  // One word per acquisition follows from 4 bytes per acquisition divided by 4 bytes per FPGA
  // word.
  EXPECT_EQ(priv[0].num_fpga_words_per_acq, 1u);
  EXPECT_EQ(priv[0].num_bytes_per_acq, 4u);
  EXPECT_EQ(priv[0].num_channels_per_acq, 2u);
  EXPECT_EQ(priv[0].tot_num_channels, 2u);
  EXPECT_EQ(priv[0].num_selectable_hw_data_streams, 4u);
  EXPECT_EQ(priv[0].max_num_acqs_per_buf, 0x20u) << "the capture board's memory size";
  // The description gives no max_acqs_per_buffer, so the size is 0x20 acquisitions times one
  // sample, one buffer and one set. "a" has no minimum either, and it comes out equal to this
  // maximum.
  EXPECT_EQ(pub[0].TransferMaxSize, 0x20u);
  EXPECT_EQ(pub[0].TransferMinSize, 0x20u);
  EXPECT_EQ(priv[0].sample_lsb_positions[1], 16u);
  EXPECT_EQ(pub[0].num_channels_returned_to_user, 1u) << "0xFFFF is captured but not returned";

  // Completing again changes nothing, and the value texts show the records.
  ASSERT_TRUE(complete(all));
  // These pointers were fetched before the second completion, so the checks also rely on the
  // records staying at their addresses.
  EXPECT_EQ(pub[0].TransferMaxSize, 0x20u);
  EXPECT_EQ(priv[0].num_fpga_words_per_acq, 1u);
  ASSERT_TRUE(root->refresh_globals()) << "a refresh converts the texts back into the records";
  EXPECT_EQ(priv[0].max_num_acqs_per_buf, 0x20u);
  EXPECT_EQ(pub[0].TransferMaxSize, 0x20u);
}

// The maximum is acquisitions times samples times buffers times sets: 4096 * 1 * 2 * 1 = 8192,
// with a minimum of 4096. With 1000 acquisitions in a single buffer the minimum can't be 4096 and
// equals the maximum of 1000.
TEST_F(Xml_Completion, TransferSizesFromTheGeometry) {
  const struct {
    const char* acqs;
    const char* bufs;
    KrWord max, min;
  } cases[] = {{"4096", "2", 8192, 4096}, {"1000", "1", 1000, 1000}};
  for (const auto& c : cases) {
    auto& all = load(std::string(R"(<capture_configurations num_bytes_per_acq="4" acq_num_channels="1"
        acq_num_samples_per_channel="1" num_sets="1" max_acqs_per_buffer=")") +
                     c.acqs + "\" max_bufs_per_set=\"" + c.bufs +
                     R"("><capture_configuration id="a" name="A"/></capture_configurations>)");
    // The memory size is 0 here, so the transfer sizes can come only from the attributes.
    ASSERT_TRUE(complete(all, "11 0", Facts{0, false, true, false})) << calculator->error();
    EXPECT_EQ(all.public_records()[0].TransferMaxSize, c.max);
    EXPECT_EQ(all.public_records()[0].TransferMinSize, c.min);
    EXPECT_EQ(all.public_records()[0].BitSize, 12u) << "the DUT EEPROM's bit size";
  }
}

TEST_F(Xml_Completion, GeometriesTheUnpackerCannotServeAreRefused) {
  // The first row asks for 8 * 9 = 72 samples per acquisition without listing their LSB positions.
  // The second has 9 channels in 2 sets, which makes 18. The two legacy rows each break one rule
  // and keep the other, so the expected text shows which check refused them.
  const struct {
    const char* attributes;
    Facts facts;
    const char* error;
  } cases[] = {
      {R"(acq_num_channels="8" acq_num_samples_per_channel="9")",
       {0, false, true, false},
       "Acquisition format cannot be supported because there is not enough information regarding the sample LSB "
       "positions"},
      {R"(acq_num_channels="9" acq_num_samples_per_channel="1" num_sets="2")",
       {0, false, true, false},
       "Number of channels out of range"},
      {R"(acq_num_channels="1" acq_num_samples_per_channel="1" num_sets="2" max_bufs_per_set="1")",
       {0, false, true, true},
       "Legacy FPGA's only support one set of buffers"},
      {R"(acq_num_channels="1" acq_num_samples_per_channel="1" num_sets="1" max_bufs_per_set="2")",
       {0, false, true, true},
       "Legacy FPGA's only support one buffer per set"},
  };
  for (const auto& c : cases) {
    auto& all = load(std::string("<capture_configurations num_bytes_per_acq=\"4\" max_acqs_per_buffer=\"8\" ") +
                     c.attributes + R"(><capture_configuration id="a" name="A"/></capture_configurations>)");
    EXPECT_FALSE(complete(all, "11 0", c.facts)) << c.attributes;
    EXPECT_EQ(calculator->error(), c.error);
  }
  // Four channels of four samples fit.
  auto& fits = load(R"(<capture_configurations num_bytes_per_acq="4" max_acqs_per_buffer="8" acq_num_channels="4"
      acq_num_samples_per_channel="4" num_sets="1" max_bufs_per_set="1">
      <capture_configuration id="a" name="A"/></capture_configurations>)");
  EXPECT_TRUE(complete(fits)) << calculator->error();
}

TEST_F(Xml_Completion, LsbPositionsFallBackToTheDataParams) {
  auto& all = load(R"(<capture_configurations num_bytes_per_acq="4" max_acqs_per_buffer="8" acq_num_channels="1"
      acq_num_samples_per_channel="2" num_sets="1" max_bufs_per_set="1">
      <capture_configuration id="a" name="A"/></capture_configurations>)");
  // The adjustment turns "19 8" into 15..4 and 31..20, and the two samples of an acquisition take
  // 4 and 20 as their LSB positions.
  ASSERT_TRUE(complete(all, "19 8", Facts{0, true, true, false}));
  EXPECT_EQ(all.private_records()[0].sample_lsb_positions[0], 4u);
  EXPECT_EQ(all.private_records()[0].sample_lsb_positions[1], 20u);
  EXPECT_EQ(all.private_records()[0].channel_input_selection[0], 0u);
}

// What a DUT script hands over, with every value it leaves open marked.
struct Script_Configuration {
  // Value initialisation leaves the fields that the constructor doesn't set at 0. Among these are
  // num_bytes_per_acq and tot_num_channels, which the completion computes.
  Kr_Capture_Configuration pub{};
  Kr_Priv_Cap_Config priv{};
  Script_Configuration() {
    // A static array, because Name is a pointer to writable characters that must stay valid for as
    // long as the record is used.
    static char name[] = "Normal";
    pub.Name = name;
    pub.TransferMaxSize = mark;
    pub.TransferMinSize = mark;
    pub.BitSize = mark;
    pub.sampling_freq_changes = mark;
    // The field is an enumeration and the mark need not be one of its values, so the bytes are
    // copied instead of cast. This needs an enumeration as wide as KrWord.
    std::memcpy(&pub.default_data_format, &mark, sizeof mark);
    priv.num_bytes_per_fpga_word = 4;
    priv.num_fpga_words_per_acq = mark;
    priv.num_channels_per_acq = 1;
    priv.num_samples_per_channel_per_acq = 2;
    priv.max_num_acqs_per_buf = mark;
    priv.max_num_bufs_per_set = mark;
    priv.num_sets = mark;
    priv.num_selectable_hw_data_streams = mark;
    priv.external_buffer = 0;
    priv.enable_buffer_concatentation = mark;
    for (KrWord& entry : priv.sample_lsb_positions)
      entry = mark;
    for (KrWord& entry : priv.channel_input_selection)
      entry = mark;
  }
};

// With 0x400 acquisitions from the board and 2 samples each, the maximum is 0x800, and the minimum
// equals it. "13 0 29 16" supplies 14 bits and the LSB positions 0 and 16 for those two samples.
TEST(Capture_Config_Calculator, ScriptMarksTakeDefaults) {
  Script_Configuration s;
  Capture_Config_Calculator calculator(Facts{0x400, false, true, false});
  calculator.read_script_params("13 0 29 16");
  ASSERT_TRUE(calculator.complete_script(1, &s.pub, &s.priv)) << calculator.error();
  EXPECT_EQ(s.priv.num_fpga_words_per_acq, 1u);
  EXPECT_EQ(s.priv.num_bytes_per_acq, 4u);
  EXPECT_EQ(s.priv.max_num_acqs_per_buf, 0x400u);
  EXPECT_EQ(s.priv.max_num_bufs_per_set, 1u);
  EXPECT_EQ(s.priv.num_sets, 1u);
  EXPECT_EQ(s.priv.sample_lsb_positions[0], 0u);
  EXPECT_EQ(s.priv.sample_lsb_positions[1], 16u);
  EXPECT_EQ(s.priv.sample_lsb_positions[2], 0u) << "entries beyond the acquisition are cleared";
  EXPECT_EQ(s.priv.tot_num_channels, 1u);
  EXPECT_EQ(s.priv.num_selectable_hw_data_streams, 1u);
  EXPECT_EQ(s.priv.channel_input_selection[0], 0u);
  EXPECT_EQ(s.priv.channel_input_selection[1], 0u);
  EXPECT_EQ(s.priv.external_buffer, 0u);
  EXPECT_EQ(s.priv.enable_buffer_concatentation, 0u);
  EXPECT_EQ(s.pub.num_channels_returned_to_user, 1u);
  EXPECT_EQ(s.pub.default_data_format, KrBinaryFormat);
  EXPECT_EQ(s.pub.sampling_freq_changes, 0u);
  EXPECT_EQ(s.pub.BitSize, 14u);
  EXPECT_EQ(s.pub.TransferMaxSize, 0x800u);
  EXPECT_EQ(s.pub.TransferMinSize, 0x800u);
}

// Three channels are captured, but the 0xFFFF entry isn't returned, which leaves 2 for the user.
// That entry is also exempt from the limit of 4 selectable streams, which the indexes 0 and 2
// respect. The unused fourth entry changes from the mark to 0.
TEST(Capture_Config_Calculator, ScriptChannelSelection) {
  Script_Configuration s;
  s.priv.num_channels_per_acq = 3;
  s.priv.num_samples_per_channel_per_acq = 1;
  s.priv.num_selectable_hw_data_streams = 4;
  s.priv.channel_input_selection[0] = 0;
  s.priv.channel_input_selection[1] = 0xFFFF;
  s.priv.channel_input_selection[2] = 2;
  Capture_Config_Calculator calculator(Facts{0x400, false, false, false});
  calculator.read_script_params("15 0");
  ASSERT_TRUE(calculator.complete_script(1, &s.pub, &s.priv)) << calculator.error();
  EXPECT_EQ(s.pub.num_channels_returned_to_user, 2u);
  EXPECT_EQ(s.priv.channel_input_selection[3], 0u);
  EXPECT_EQ(s.pub.TransferMaxSize, mark) << "a board without FPGA keeps the script's mark";
  EXPECT_EQ(s.pub.TransferMinSize, 4096u);
}

TEST(Capture_Config_Calculator, ScriptRefusals) {
  const struct {
    // Lambdas without captures convert to this plain function pointer. Each one alters a single
    // field. Index 1 is out of range because the open stream count defaults to the one channel,
    // and 17 sets of one channel make 17 channels. A channel count of 0 is refused as unspecified.
    void (*change)(Script_Configuration&);
    const char* error;
  } cases[] = {
      {[](Script_Configuration& s) { s.pub.Name = nullptr; }, "Name is not defined"},
      {[](Script_Configuration& s) { s.priv.channel_input_selection[0] = 1; }, "Channel index out of range"},
      {[](Script_Configuration& s) { s.priv.num_bytes_per_fpga_word = mark; },
       "num_bytes_per_fpga_word must be specified."},
      {[](Script_Configuration& s) { s.priv.num_channels_per_acq = 0; }, "num_channels_per_acq must be specified."},
      {[](Script_Configuration& s) { s.priv.num_samples_per_channel_per_acq = mark; },
       "num_samples_per_channel_per_acq must be specified."},
      {[](Script_Configuration& s) { s.priv.num_samples_per_channel_per_acq = 65; },
       "Acquisition format not supported."},
      {[](Script_Configuration& s) { s.priv.num_sets = 17; }, "Number of channels out of range"},
  };
  for (const auto& c : cases) {
    // Created anew for each row, since both the change and the completion write into the records.
    Script_Configuration s;
    c.change(s);
    Capture_Config_Calculator calculator(Facts{0x400, false, true, false});
    calculator.read_script_params("15 0");
    EXPECT_FALSE(calculator.complete_script(1, &s.pub, &s.priv));
    EXPECT_EQ(calculator.error(), c.error);
  }
}

} // namespace
} // namespace kr::test
