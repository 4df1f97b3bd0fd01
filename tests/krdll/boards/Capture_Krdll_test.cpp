// Captures from the simulated board end to end: the built library loaded by
// full path and driven through its exports the way the host's read thread
// uses them.
#include "tests/krdll/boards/Krdll_Library.h"
#include "tests/support/KrdllHostSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads in binary mode so that line ends survive when the text is written back. A file that can't
// be opened gives an empty string.
std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using kr::test::guiChanges;
using kr::test::Krdll_Library;
using kr::test::lastError;
using kr::test::Library_Folder;
using kr::test::recordGuiChange;

class Capture_Krdll : public testing::Test {
protected:
  // The host's scan of the one simulated board, up to its FPGA load.
  void open() {
    // The exports are called through the library object, so it has to be started before the first
    // of them.
    folder.start(library);
    // Callbacks stay off during the scan; scan() switches them on once the DUT information has
    // been read.
    library.KrEnableCallbacks(0);
    library.KrBoardConfigureGuiChangeCallback(recordGuiChange);
    KrWord count = 0;
    char** names = nullptr;
    KrVersionNumber version{};
    // From here the order matters: the boards are enumerated, board 0 is opened, its DUTs are
    // enumerated, and then the FPGA is loaded for DUT 0. Later calls use the same indexes 0 and 0.
    EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u);
    std::int32_t status = 0;
    KrVersionNumber firmware{};
    EXPECT_EQ(library.KrBoardOpen(0, nullptr, &status, &firmware), 1u) << lastError(library);
    KrWord duts = 0;
    char** dut_names = nullptr;
    EXPECT_EQ(library.KrBoardDUTEnum(0, &duts, &dut_names), 1u) << lastError(library);
    KrVersionNumber fpga{};
    EXPECT_EQ(library.KrBoardLoadFPGA(0, 0, nullptr, &fpga), 1u) << lastError(library);
  }

  // The host's scan up to the DUT information.
  KrDUTInfo scan() {
    open();
    KrDUTInfo info{};
    KrVersionNumber revision{};
    EXPECT_EQ(library.KrBoardReadDUTInfo(0, 0, &info, &revision), 1u) << lastError(library);
    library.KrEnableCallbacks(1);
    return info;
  }

  // Runs one complete capture in the order start, read, end. The size counts samples, one 32-bit
  // element each, and a single read is expected to finish the transfer and set done to 1.
  std::vector<std::uint32_t> capture(KrWord size) {
    Kr_Capture_Request request{};
    request.ChannelDataIndex = 0;
    request.TransferSize = size;
    request.DataFormat = KrOffsetBinaryFormat;
    // The fill value lies above 0xFFFF, so a sample that the read leaves untouched fails the
    // callers' 16-bit range checks.
    std::vector<std::uint32_t> samples(size, 0xFFFFFFFF);
    std::uint32_t done = 0;
    EXPECT_EQ(library.KrBoardWriteCaptureStart(0, 0, &request), 1u) << lastError(library);
    EXPECT_EQ(library.KrBoardReadCaptureData(0, 0, samples.data(), size, &done), 1u) << lastError(library);
    EXPECT_EQ(library.KrBoardWriteCaptureEnd(0, 0), 1u) << lastError(library);
    EXPECT_EQ(done, 1u);
    return samples;
  }

  Krdll_Library library;
  Library_Folder folder;
};

TEST_F(Capture_Krdll, DutInformationNamesTheConfigurations) {
  const KrDUTInfo info = scan();
  EXPECT_EQ(info.Type, 1u);
  ASSERT_EQ(info.capture_config_count, 3u);
  EXPECT_STREQ(info.capture_configs[0].Name, "Normal");
  EXPECT_EQ(info.capture_configs[0].BitSize, 16u);
  EXPECT_EQ(info.capture_configs[0].TransferMinSize, 256u);
  // The captures of 4096 and 8192 samples in the other tests lie within these limits, while the
  // request for 100 falls below the minimum.
  EXPECT_EQ(info.capture_configs[0].TransferMaxSize, 65536u);
  EXPECT_EQ(info.capture_configs[0].num_channels_returned_to_user, 1u);
  // Starts with a different type, so the check passes only if the call writes the result.
  Kr_Dut_Eeprom_Type type = KR_DUT_EEPROM_FMC;
  EXPECT_EQ(library.KrGetDutEepromType(0, 0, &type), 1u);
  EXPECT_EQ(type, KR_DUT_EEPROM_STANDARD);
  KrDouble frequency = 0;
  ASSERT_EQ(library.KrGetSamplingFrequency(0, 0, 0, &frequency), 1u) << lastError(library);
  EXPECT_DOUBLE_EQ(frequency, 1000.0 * 4000) << "the simulated clock count on the simulated interface";
}

TEST_F(Capture_Krdll, ARefusedCaptureFileNameIsTheLastError) {
  const std::string map = folder.image_directory() + "/scripts/image_map.xml";
  // The whole map is in memory before the same path is opened for writing, which truncates it.
  std::string text = read_text(map);
  const std::string exceptions = "<capture_exceptions>";
  // Puts the override directly behind the opening tag, which must therefore be present in the map.
  // The edit comes before open(), so the library already finds it during the scan.
  text.insert(text.find(exceptions) + exceptions.size(), R"(<exception nick="sim" override="../outside"/>)");
  std::ofstream(map, std::ios::binary) << text;
  open();
  KrDUTInfo info{};
  KrVersionNumber revision{};
  // An older failure's text must not stand in for the refusal's.
  EXPECT_EQ(library.KrBoardReadDUTInfo(0, 9, &info, &revision), 0u);
  EXPECT_EQ(library.KrBoardReadDUTInfo(0, 0, &info, &revision), 0u);
  EXPECT_EQ(lastError(library), "Capture file name is not a plain name: \"../outside\"");
}

// Values the host passes where an enumeration is expected are checked as the
// integers they are, and a control-change record must be of its control's kind.
TEST_F(Capture_Krdll, KindsAndEnumerationValuesOutOfRangeAreRefused) {
  scan();
  KrWord controls = 0;
  KrControlDefinition* definitions = nullptr;
  ASSERT_EQ(library.KrBoardRegisterControlEnum(0, 0, 0, &controls, &definitions), 1u);
  KrWord combo = 0;
  // Takes the first combo box instead of a fixed index, so the test doesn't depend on the order of
  // the panel's controls. Without one, combo ends equal to controls and the assertion below stops
  // the test before an index out of range is used.
  while (combo < controls && definitions[combo].Type != KrComboBox)
    ++combo;
  ASSERT_LT(combo, controls) << "the simulated panel has a combo box";
  // Read as a combo box, the slider's numbers would be an item count and a
  // pointer to the item texts.
  KrControlDefinition slider{};
  slider.Type = KrSlider;
  slider.Slider = {3, 0x1000, 0x1000, 0x1000, nullptr, nullptr, nullptr, 1};
  KrControlDefinition unknown{};
  // This is 2147483632 in decimal, the number the expected messages repeat, which shows that the
  // value reaches the check unchanged.
  const std::int32_t beyond = 0x7FFFFFF0;
  // Copied as bytes, because the number isn't a value of the enumeration.
  std::memcpy(&unknown.Type, &beyond, sizeof beyond);
  Kr_Dac_Cmd_Data dac{};
  KrWord value = 0;
  const struct {
    // The calls capture the fixture and local variables, so they need std::function instead of a
    // plain function pointer.
    const char* name;
    std::function<KrBool()> call;
    std::string error;
  } cases[] = {
      {"record of another kind", [&] { return library.KrBoardRegisterControlChange(0, 0, 0, combo, &slider); },
       "Control kind 16777223 does not match the control's"},
      {"record of no kind", [&] { return library.KrBoardRegisterControlChange(0, 0, 0, combo, &unknown); },
       "Control kind 2147483632 does not match the control's"},
      {"access method",
       [&] {
         return library.KrNewestHardwareRead(0, 0, static_cast<Kr_Debug_Access_Method>(beyond), 0, 0, 16, 3, 16,
                                             &value);
       },
       "Unknown access method:2147483632\n"},
      {"DAC command", [&] { return library.KrDacExecCommand(0, 0, static_cast<Kr_Dac_Cmd>(beyond), &dac); },
       "Unknown DAC command:2147483632"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), 0u) << c.name;
    EXPECT_EQ(lastError(library), c.error) << c.name;
  }
}

TEST_F(Capture_Krdll, CapturesInARowDeliverWholeBlocks) {
  scan();
  const auto first = capture(4096);
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](std::uint32_t s) { return s <= 0xFFFF; }));
  // The range check alone would also accept a block of zeros, so more than 4000 of the 4096
  // samples must be nonzero.
  EXPECT_GT(std::count_if(first.begin(), first.end(), [](std::uint32_t s) { return s != 0; }), 4000);
  for (int i = 0; i < 100; ++i) {
    const auto block = capture(8192);
    ASSERT_EQ(block.size(), 8192u);
    ASSERT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint32_t s) { return s <= 0xFFFF; })) << i;
  }
  // The simulated data starts from the same seed whenever the board is
  // opened again.
  scan();
  // This has to be the first capture after reopening and of the same size as the first one, since
  // comparing vectors also compares their lengths.
  EXPECT_EQ(capture(4096), first);
}

TEST_F(Capture_Krdll, RefusedRequestsAndBuffers) {
  scan();
  Kr_Capture_Request request{};
  // The limit for this configuration is 256, so 100 is refused at the start, while 256 itself is
  // accepted below.
  request.TransferSize = 100;
  EXPECT_EQ(library.KrBoardWriteCaptureStart(0, 0, &request), 0u);
  EXPECT_EQ(lastError(library), "Transfer size too small");
  request.TransferSize = 256;
  // capture() leaves this field at 0, and there a buffer of TransferSize elements is enough. With
  // 1, the start still succeeds, but the read needs more than the 256 elements it is given.
  request.num_acqs_per_strm = 1;
  ASSERT_EQ(library.KrBoardWriteCaptureStart(0, 0, &request), 1u);
  std::vector<std::uint32_t> samples(256);
  // Starts at a nonzero value, so that the 0 expected below proves the failed read reset it. The
  // capture is still open after that failure and is ended normally.
  std::uint32_t done = 5;
  EXPECT_EQ(library.KrBoardReadCaptureData(0, 0, samples.data(), 256, &done), 0u);
  EXPECT_EQ(lastError(library), "Buffer not big enough to handle all channels data");
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(library.KrBoardWriteCaptureEnd(0, 0), 1u);
}

TEST_F(Capture_Krdll, RegisterWriteRefreshesTheMirrorAndThePanel) {
  scan();
  // Drops the changes recorded so far, so that a match found later must come from the register
  // write.
  guiChanges().clear();
  // The power register of the simulated ADC, at SPI address 0x10: clock
  // divider 2 in bits 4 to 6, which the sample-rate control follows.
  ASSERT_EQ(library.KrNewestHardwareWrite(0, 0, KR_DEBUG_ACCESS_SPI, 0, 0, 16, 0x10, 16, 0x20), 1u)
      << lastError(library);
  EXPECT_NE(std::find(guiChanges().begin(), guiChanges().end(), std::pair<KrWord, KrWord>{0, 2}), guiChanges().end());
  KrWord controls = 0;
  KrControlDefinition* definitions = nullptr;
  // The definitions are fetched after the write, so the value checked next is the refreshed one.
  ASSERT_EQ(library.KrBoardRegisterControlEnum(0, 0, 0, &controls, &definitions), 1u);
  EXPECT_DOUBLE_EQ(definitions[2].NumericEdit.Value, 25.0);
  KrWord value = 0;
  ASSERT_EQ(library.KrNewestHardwareRead(0, 0, KR_DEBUG_ACCESS_PORT_FPGA_REGISTER, 0, 0, 16, 3, 12, &value), 1u)
      << lastError(library);
  EXPECT_LE(value, 0xFFFu) << "the simulated reply masked to 12 bits";
  // Unlike the number used in the enumeration test, this method has a name in the interface, yet
  // it is refused with the same kind of message.
  EXPECT_EQ(library.KrNewestHardwareRead(0, 0, KR_DEBUG_ACCESS_PRIVATE, 0, 0, 16, 3, 16, &value), 0u);
  EXPECT_EQ(lastError(library), "Unknown access method:16777221\n");
}

} // namespace
