/*
 * Pins down the exact text that the stream operators write for the API's records in the debug log.
 * Each test fills a record, streams it into a string and compares the result, down to indentation
 * and line ends. Records start zeroed, so fields a test leaves alone show how unset values print.
 * The last line of a dump has no line break; ending it is left to the caller.
 */
#include "krdll/log/Debug_Log_Dumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

namespace {

// Works for any record with a stream operator, and gives it a fresh stream with default
// formatting.
template <typename Record> std::string dump(const Record& record) {
  std::ostringstream out;
  out << record;
  return out.str();
}

TEST(Debug_Log_Dumps, VersionIsOneDottedLine) {
  KrVersionNumber version{5, 0, 12, 3};
  std::ostringstream out;
  // Hex is set beforehand to catch both mistakes: 12 must not print as c, and 255 afterwards must
  // still print as ff.
  out << std::hex << version << ' ' << 255;
  EXPECT_EQ(out.str(), "5.0.12.3 ff") << "decimal numbers, the stream's own flags restored";
}

TEST(Debug_Log_Dumps, CaptureRequestLinesAreIndentedAndTheLastIsOpen) {
  Kr_Capture_Request request{};
  request.TransferSize = 4096;
  request.ChannelDataIndex = 1;
  request.HistogramEnable = 0;
  request.HistogramMaxBin = 255;
  request.DataFormat = KrTwosComplementFormat;
  EXPECT_EQ(dump(request), "     TransferSize:4096\n"
                           "     ChannelDataIndex:1\n"
                           "     HistogramEnable:0\n"
                           "     HistogramMaxBin:255\n"
                           "     DataFormat:KrTwosComplementFormat");
}

TEST(Debug_Log_Dumps, DutInfoWithItsConfigurations) {
  Kr_Capture_Configuration configuration{};
  // An array rather than a literal, because the record's Name is a pointer to non-const
  // characters.
  char name[] = "Main";
  configuration.Name = name;
  configuration.default_data_format = KrOffsetBinaryFormat;
  configuration.BitSize = 16;
  configuration.sampling_freq_changes = 1;
  configuration.TransferMinSize = 1;
  configuration.TransferMaxSize = 8;
  configuration.num_channels_returned_to_user = 2;
  KrDUTInfo info{};
  info.Type = 3;
  // The count tells the dump how many configurations to walk, so it must match the array behind
  // the pointer.
  info.capture_config_count = 1;
  info.capture_configs = &configuration;
  EXPECT_EQ(dump(info), "\n     Type:3\n"
                        "     HistogramInfo:0\n"
                        "     Revision:\n"
                        "     Capture Count:1\n"
                        "     Configuration[0]:\n"
                        "     Name:Main\n"
                        "     default_data_format:KrOffsetBinaryFormat\n"
                        "     BitSize:16\n"
                        "     Sampling frequency changes:TRUE\n"
                        "     TransferMinSize:1\n"
                        "     TransferMaxSize:8\n"
                        "     num_channels_returned_to_user:2");
}

TEST(Debug_Log_Dumps, EventsByKind) {
  Kr_Dll_Event_Param hw_change{};
  hw_change.id = KR_DLL_EVENT_HW_CHANGE;
  hw_change.param.hw_change = {KR_HW_CHANGE_DUT_CONNECT, 2, 0};
  EXPECT_EQ(dump(hw_change), "id:KR_DLL_EVENT_HW_CHANGE\nid:KR_HW_CHANGE_DUT_CONNECT\nboard_index:2\ndut_index:0");

  Kr_Dll_Event_Param loaded{};
  loaded.id = KR_DLL_EVENT_SIMULATOR_LOADED;
  // This id is not among those the dump has a name for, so no parameters follow.
  EXPECT_EQ(dump(loaded), "id:UNKNOWN EVENT ID");
}

TEST(Debug_Log_Dumps, ControlDefinitionsByKind) {
  char caption[] = "Mode";
  char first[] = "slow";
  char second[] = "fast";
  char* items[] = {first, second};
  // Runs parallel to the item list: entry 1 pairs "fast" with 3. Both arrays need ItemCount
  // entries.
  KrWord values[] = {0, 3};
  KrControlDefinition combo{};
  combo.Type = KrComboBox;
  combo.ComboBox.Caption = caption;
  combo.ComboBox.ItemCount = 2;
  combo.ComboBox.ItemList = items;
  combo.ComboBox.Values = values;
  // A position in the list, not a value: it prints as 1 although that item's value is 3.
  combo.ComboBox.ItemSelected = 1;
  combo.ComboBox.Enabled = 1;
  EXPECT_EQ(dump(combo), "     Type:KrComboBox\n"
                         "     Caption:Mode\n"
                         "     Hint:\n"
                         "     Highlighted:0\n"
                         "     Enabled:1\n"
                         "     ItemCount:2\n"
                         "     ItemSelected:1\n"
                         "     Units:\n"
                         "          list:slow value:0\n"
                         "          list:fast value:3");

  KrControlDefinition unknown{};
  // The type decides which part of the definition is read, so for an unknown one the dump stops
  // after saying so.
  unknown.Type = static_cast<KrRegisterControl>(0x1000009);
  EXPECT_EQ(dump(unknown), "     Type:UNKNOWN REGISTER TYPE\n     Cannot dump unknonw type");
}

TEST(Debug_Log_Dumps, PrivateCaptureConfigurationHasItsArraysDeeper) {
  Kr_Priv_Cap_Config configuration{};
  // The last element of each array is set, which shows that the dump reaches the end of both. This
  // one prints under the label hw_data_streams.
  configuration.channel_input_selection[15] = 7;
  configuration.sample_lsb_positions[63] = 4;
  const std::string text = dump(configuration);
  // 12 single fields, 16 and 64 array elements make 92 lines; the last has no line break, which
  // leaves 91.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12 + 16 + 64 - 1);
  EXPECT_NE(text.find("\n          hw_data_streams[15]:7\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n          sample_lsb_positions[63]:4"));
}

} // namespace
