/*
 * Drives a board through the capture path, from loading a description to reading unpacked samples,
 * and checks both the samples and the bytes sent to the board. The description or script files go
 * into the test image directory first; then the board is loaded and read_dut_info makes the
 * capture configurations known. After that a test calls capture_start, which checks the request
 * and selects its configuration, and capture_read, which does the transfer. The fake board takes
 * its data from the fixture's shared script object and logs commands there, so several tests clear
 * or reset it to look at one step.
 */
#include "Capture_Test_Support.h"

#include "krdll/api/rsp_def.h"
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/description/capture/Capture_Configurations.h"

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// Two 16-bit channels in one 32-bit word per acquisition, four acquisitions
// to a buffer; "Filtered" captures the second channel but does not return
// it, "Empty" has no samples at all. Transfers of up to 16 samples (four
// buffers of four acquisitions).
const char* const two_channels = R"(<kr5 version="1.0.0.0">
  <capture_configurations bit_width="16" num_bytes_per_acq="4" acq_num_channels="2"
      max_acqs_per_buffer="4" max_bufs_per_set="4" num_sets="1" num_selectable_channels="2">
    <lsb_pos><number>0</number><number>16</number></lsb_pos>
    <capture_configuration id="both" name="Both" min="2" acq_num_samples_per_channel="1">
      <channel_selection><number>0</number><number>1</number></channel_selection>
    </capture_configuration>
    <capture_configuration id="filtered" name="Filtered" bit_width="12" min="2" acq_num_samples_per_channel="1">
      <channel_selection><number>0xFFFF</number><number>1</number></channel_selection>
    </capture_configuration>
    <capture_configuration id="empty" name="Empty">
      <channel_selection><number>0</number><number>1</number></channel_selection>
    </capture_configuration>
  </capture_configurations>
</kr5>)";

// Runs captures on the two_channels description, with a new board for each test. A test that needs
// another description writes its own file and calls loaded_board itself, using just the request
// helper from here.
class Capture_Pipeline_Test : public Capture_Test {
protected:
  // The description must be in the image directory before loaded_board brings the board up.
  // read_dut_info must follow, because it loads the three configurations that a request picks by
  // index: 0 is "both", 1 is "filtered" and 2 is "empty".
  Board& ready_board() {
    images.write("scripts/sim_simfpga_simulated.cap.xml", std::string(two_channels));
    Board& b = loaded_board();
    KrDUTInfo info{};
    KrVersionNumber revision{};
    EXPECT_EQ(b.read_dut_info(0, &info, &revision), DLL_COMMAND_RET_OK) << b.last_error();
    EXPECT_EQ(info.capture_config_count, 3u);
    // Acquisition k holds k on channel 0 and 0x100 + k on channel 1.
    for (std::uint16_t k = 0; k < 64; ++k)
      for (std::uint16_t value : {k, static_cast<std::uint16_t>(0x100 + k)}) {
        // Samples go out low byte first. For k = 2 the acquisition is 0x0002 and 0x0102, so its
        // four bytes are 02 00 02 01.
        script.data.push_back(static_cast<std::uint8_t>(value & 0xFF));
        script.data.push_back(static_cast<std::uint8_t>(value >> 8));
      }
    // At four bytes an acquisition this keeps 24 of the 256 bytes, so a seventh acquisition reads
    // as the first one again. The read position runs on from one pass or capture to the next, and
    // the expected values below rely on that.
    script.data.resize(4 * 6); // six acquisitions, then the pattern repeats
    return b;
  }
  // repetitions counts the passes after the first: 0 gives one pass and 2 gives three. The fields
  // not set here stay zero, which leaves the histogram off.
  static Kr_Capture_Request request(KrWord index, KrWord size, KrWord repetitions = 0,
                                    KrDataFormat format = KrBinaryFormat) {
    Kr_Capture_Request r{};
    r.ChannelDataIndex = index;
    r.TransferSize = size;
    r.DataFormat = format;
    r.num_acqs_per_strm = repetitions;
    return r;
  }
};

// Follows one capture from a read refused for lack of a selection, through start, read and end, to
// a reload of the parser. A transfer of 6 yields 6 samples on each of 2 channels, so the result
// needs 12 entries, with the whole of channel 0 placed before channel 1.
TEST_F(Capture_Pipeline_Test, OneCaptureDeliversTheUnpackedChannels) {
  Board& b = ready_board();
  std::uint32_t unselected = 0;
  std::int32_t nothing[4] = {};
  EXPECT_EQ(b.capture_read(0, 4, nothing, &unselected), DLL_COMMAND_RET_ERROR);
  EXPECT_STREQ(b.last_error(), "No capture configuration selected");
  ASSERT_TRUE(b.enable_triggered_capture(0, 1));
  auto r = request(0, 6);
  ASSERT_TRUE(b.capture_start(0, &r)) << b.last_error();
  EXPECT_TRUE(capture_services->polling_paused);
  EXPECT_TRUE(script.commands.empty()) << "a start sends nothing to the board";

  // No expected sample is -1, so an entry the read failed to write would show up in the
  // comparison.
  std::vector<std::int32_t> samples(12, -1);
  std::uint32_t done = 0;
  ASSERT_EQ(b.capture_read(0, 12, samples.data(), &done), DLL_COMMAND_RET_OK) << b.last_error();
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(samples, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 0x100, 0x101, 0x102, 0x103, 0x104, 0x105}));
  // Six acquisitions of 4 bytes are 24 bytes: one full buffer of 4 * 4 = 16, then the remaining 8.
  EXPECT_EQ(script.data_reads, (std::vector<int>{16, 8})) << "four acquisitions a buffer";
  ASSERT_GE(script.commands.size(), 4u);
  // The order matters to the firmware exchange: configure, start, ask for data, with a ping as the
  // last command of the read. Numbers of several bytes go low byte first, as the transfer of 6
  // shows in 6, 0, 0, 0.
  EXPECT_EQ(script.commands[0],
            (std::vector<std::uint8_t>{CMD_ID_CAPTURE_INIT, 4, 6, 0, 0, 0, 1, 4, 0, 0, 0, 1, 0, 0, 2, 0, 1}));
  EXPECT_EQ(script.commands[1], (std::vector<std::uint8_t>{CMD_ID_CAPTURE_START, CMD_OPT_CAPTURE_START_KR5}));
  EXPECT_EQ(script.commands[2], std::vector<std::uint8_t>{CMD_ID_CAPTURE_SEND_DATA});
  EXPECT_EQ(script.commands.back(), std::vector<std::uint8_t>{CMD_ID_PING});
  EXPECT_TRUE(capture_services->polling_paused) << "polling stays paused until the capture ends";
  ASSERT_TRUE(b.capture_end(0));
  EXPECT_FALSE(capture_services->polling_paused);

  // A new description model drops the configurations and the selection
  // that pointed into the old one.
  ASSERT_TRUE(b.init_parser());
  // The buffer and its size are those of the read that worked above, so the refusal can come from
  // the lost selection alone.
  EXPECT_EQ(b.capture_read(0, 12, samples.data(), &done), DLL_COMMAND_RET_ERROR);
  EXPECT_STREQ(b.last_error(), "No capture configuration selected");
  EXPECT_FALSE(b.capture_start(0, &r));
  EXPECT_STREQ(b.last_error(), "Capture configuration out of bounds");
}

TEST_F(Capture_Pipeline_Test, RepeatedPassesAppendAndOfferTheData) {
  Board& b = ready_board();
  // Two repetitions make three passes of 4 samples, which fill the 12 entries exactly. A pass uses
  // 16 of the 24 script bytes, so the second pass begins at acquisition 4 and goes from 0x105 back
  // to 0x100.
  auto r = request(1, 4, 2);
  ASSERT_TRUE(b.capture_start(0, &r)) << b.last_error();
  std::vector<std::int32_t> samples(12, -1);
  std::uint32_t done = 0;
  ASSERT_EQ(b.capture_read(0, 12, samples.data(), &done), DLL_COMMAND_RET_OK) << b.last_error();
  // Channel 0 is filtered out: channel 1 of each pass follows the last.
  EXPECT_EQ(samples, (std::vector<std::int32_t>{0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x100, 0x101, 0x102, 0x103,
                                                0x104, 0x105}));
  // Three passes give two data callbacks but three start commands, as the board is started anew
  // for each pass.
  EXPECT_EQ(capture_services->data_callbacks, 2);
  const auto ids = script.command_ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), CMD_ID_CAPTURE_START), 3);
}

TEST_F(Capture_Pipeline_Test, TwosComplementInvertsTheSignBitOfTheWholeBuffer) {
  Board& b = ready_board();
  auto r = request(1, 2, 0, KrTwosComplementFormat);
  ASSERT_TRUE(b.capture_start(0, &r)) << b.last_error();
  std::vector<std::int32_t> samples(4, 0);
  std::uint32_t done = 0;
  ASSERT_EQ(b.capture_read(0, 4, samples.data(), &done), DLL_COMMAND_RET_OK) << b.last_error();
  // The transfer fills two entries: 0x100 ^ 0x800 = 0x900 and 0x101 ^ 0x800 = 0x901. The other two
  // were 0 and become 0x800, since the conversion covers the size the caller passed and not just
  // the samples that were read.
  EXPECT_EQ(samples, (std::vector<std::int32_t>{0x900, 0x901, 0x800, 0x800})) << "12-bit samples";
}

// One 12-bit channel in the low bits of a 32-bit word per acquisition: a
// pass of it is unpacked straight into the caller's buffer, which must come
// out as it does through the library's own buffer: masked, in place after
// the passes before, sign-converted as asked, and nothing past the passes
// unpacked.
const char* const one_channel = R"(<kr5 version="1.0.0.0">
  <capture_configurations bit_width="12" num_bytes_per_acq="4" acq_num_channels="1"
      max_acqs_per_buffer="4" max_bufs_per_set="4" num_sets="1" num_selectable_channels="1">
    <lsb_pos><number>0</number></lsb_pos>
    <capture_configuration id="one" name="One" min="2" acq_num_samples_per_channel="1">
      <channel_selection><number>0</number></channel_selection>
    </capture_configuration>
  </capture_configurations>
</kr5>)";

// The word for k = 0 is 0xABCD57F0, sent low byte first, and its low 12 bits are 0x7F0. A result
// with higher bits set would mean that the direct path skipped the mask.
TEST_F(Capture_Pipeline_Test, AOneChannelPassIsUnpackedIntoTheCallersBufferAsThroughItsOwn) {
  // An untouched -1 with bit 11 inverted, which is 0xFFFFF7FF or -2049. The conversion flips that
  // one bit and does not cut the entry down to 12 bits.
  constexpr std::int32_t kSigned = -1 ^ 0x800;
  struct Case {
    const char* name;
    KrWord size;
    KrWord repetitions;
    KrDataFormat format;
    std::vector<std::int32_t> expected; // the caller's 10 samples, -1 before
  };
  // Of 10 entries, one pass of 6 leaves four at -1 and three passes of 3 leave one. In the second
  // case the first two passes use up the six acquisitions, so the third starts over at 0x7F0. In
  // the last case 0x7F0 ^ 0x800 gives 0xFF0.
  const Case cases[] = {
      {"one pass", 6, 0, KrBinaryFormat, {0x7F0, 0x7F1, 0x7F2, 0x7F3, 0x7F4, 0x7F5, -1, -1, -1, -1}},
      {"passes in a row", 3, 2, KrBinaryFormat, {0x7F0, 0x7F1, 0x7F2, 0x7F3, 0x7F4, 0x7F5, 0x7F0, 0x7F1, 0x7F2, -1}},
      // The sign goes over the whole buffer, as it does through the library's own.
      {"two's complement",
       4,
       0,
       KrTwosComplementFormat,
       {0xFF0, 0xFF1, 0xFF2, 0xFF3, kSigned, kSigned, kSigned, kSigned, kSigned, kSigned}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the data and the read position together, so each case starts at acquisition 0.
    // Without this the new bytes would be appended to the old ones and reading would go on where
    // the last case stopped.
    script = {};
    images.write("scripts/sim_simfpga_simulated.cap.xml", std::string(one_channel));
    Board& b = loaded_board();
    KrDUTInfo info{};
    KrVersionNumber revision{};
    ASSERT_EQ(b.read_dut_info(0, &info, &revision), DLL_COMMAND_RET_OK) << b.last_error();
    // Acquisition k holds 0x7F0 + k under bits the 12-bit mask drops.
    for (std::uint32_t k = 0; k < 6; ++k)
      for (const std::uint32_t byte : {0xF0u + k, 0x57u, 0xCDu, 0xABu})
        script.data.push_back(static_cast<std::uint8_t>(byte));
    auto r = request(0, c.size, c.repetitions, c.format);
    ASSERT_TRUE(b.capture_start(0, &r)) << b.last_error();
    std::vector<std::int32_t> samples(10, -1);
    std::uint32_t done = 0;
    ASSERT_EQ(b.capture_read(0, 10, samples.data(), &done), DLL_COMMAND_RET_OK) << b.last_error();
    EXPECT_EQ(done, 1u);
    EXPECT_EQ(samples, c.expected);
    ASSERT_TRUE(b.capture_end(0));
  }
}

// capture_start does not know the size of the caller's buffer, so it accepts all four requests and
// the refusals come from capture_read.
TEST_F(Capture_Pipeline_Test, RequestsTheBufferOrGeometryCannotServeAreRefusedBeforeAnyTransfer) {
  Board& b = ready_board();
  // The first two buffers are one entry short: 4 samples in 3 passes of one returned channel need
  // 12, and 4 samples on 2 channels need 8. In the third case 601 passes would need 4808 entries,
  // yet 8 are enough because the count falls back to one pass. The last picks the configuration
  // without samples, which no buffer size can help.
  const struct {
    Kr_Capture_Request request;
    KrWord result_size;
    const char* error;
  } cases[] = {
      {request(1, 4, 2), 11, "Buffer not big enough to handle all channels data"},
      {request(0, 4), 7, "Buffer not big enough to handle all channels data"},
      {request(0, 4, 600), 8, nullptr}, // more than 512 repetitions count as one pass
      {request(2, 0), 64, "The capture configuration's geometry does not fit the request"},
  };
  for (const auto& c : cases) {
    auto r = c.request;
    ASSERT_TRUE(b.capture_start(0, &r)) << b.last_error();
    // The third case does transfer data, so its traffic has to go before the last case checks that
    // both logs are empty.
    script.commands.clear();
    script.data_reads.clear();
    std::vector<std::int32_t> samples(c.result_size);
    // Starting from a value other than 0 proves that a refused read writes the 0 itself.
    std::uint32_t done = 7;
    const int code = b.capture_read(0, c.result_size, samples.data(), &done);
    if (!c.error) {
      EXPECT_EQ(code, DLL_COMMAND_RET_OK) << b.last_error();
      continue;
    }
    EXPECT_EQ(code, DLL_COMMAND_RET_ERROR);
    EXPECT_STREQ(b.last_error(), c.error);
    EXPECT_EQ(done, 0u);
    EXPECT_TRUE(script.commands.empty());
    EXPECT_TRUE(script.data_reads.empty());
  }
}

// Both limits are inclusive: 16 is four buffers of four acquisitions and 2 is the configuration's
// min, while 17 and 1 are refused. Index 3 is one past the last of the three configurations.
TEST_F(Capture_Pipeline_Test, StartChecksTheRequestAgainstTheConfiguration) {
  Board& b = ready_board();
  const struct {
    Kr_Capture_Request request;
    const char* error;
  } cases[] = {
      {request(0, 16), nullptr},
      {request(0, 2), nullptr},
      {request(0, 17), "Transfer size too large"},
      {request(0, 1), "Transfer size too small"},
      {request(3, 4), "Capture configuration out of bounds"},
  };
  for (const auto& c : cases) {
    auto r = c.request;
    // An accepted start in an earlier case leaves the polling paused, so the flag is reset to show
    // the effect of this call alone.
    capture_services->polling_paused = false;
    EXPECT_EQ(b.capture_start(0, &r), c.error == nullptr) << r.TransferSize;
    if (c.error) {
      EXPECT_STREQ(b.last_error(), c.error);
      EXPECT_FALSE(capture_services->polling_paused) << "refused before the polling pauses";
    }
  }
}

TEST_F(Capture_Pipeline_Test, FirmwareFailuresEndTheRead) {
  // The clock failure has its own return code and message, while a plain failure of the same
  // command gives the general error. Each failing step is told apart by its message.
  const struct {
    std::uint8_t command;
    std::uint8_t status;
    int code;
    const char* error;
  } cases[] = {
      {CMD_ID_CAPTURE_START, RSP_CLOCK_FAILURE, DLL_COMMAND_RET_ERROR_DUT_CLOCK_FREQ_INVALID,
       "DUT clock not detected by the firmware"},
      {CMD_ID_CAPTURE_START, RSP_FAILURE, DLL_COMMAND_RET_ERROR, "Capture start command returned with error"},
      {CMD_ID_CAPTURE_INIT, RSP_FAILURE, DLL_COMMAND_RET_ERROR, "Board did not respond after configuring channels"},
      {CMD_ID_CAPTURE_SEND_DATA, RSP_FAILURE, DLL_COMMAND_RET_ERROR,
       "Board failed to collect samples.  This is most likely the firmware timing out while waiting for the FPGA "
       "to finish."},
  };
  Board& b = ready_board();
  for (const auto& c : cases) {
    // Queues a single status, which replaces the first byte of the next reply to that command.
    // Replies to other commands stay as simulated, so the read gets as far as the step under test.
    script.status[c.command] = {c.status};
    auto r = request(0, 4);
    // No capture_end comes between the cases: a new start must be accepted after a read that
    // failed.
    ASSERT_TRUE(b.capture_start(0, &r));
    std::vector<std::int32_t> samples(8);
    std::uint32_t done = 0;
    EXPECT_EQ(b.capture_read(0, 8, samples.data(), &done), c.code);
    EXPECT_STREQ(b.last_error(), c.error);
    EXPECT_EQ(done, 0u);
    // Drops a status that the read did not use up, so that the next case fails at its own command.
    script.status.clear();
  }
}

TEST_F(Capture_Pipeline_Test, SamplingFrequencyIsMeasuredAndKept) {
  Board& b = ready_board();
  KrDouble frequency = 0;
  ASSERT_TRUE(b.sampling_frequency(0, &frequency)) << b.last_error();
  // A count of 1000 at 4000 Hz a count gives 4 MHz.
  EXPECT_DOUBLE_EQ(frequency, 1000.0 * 4000) << "the simulated count on a memory-mapped FPGA";
  EXPECT_DOUBLE_EQ(b.capture_state(0).sampling_frequency, frequency);
  EXPECT_FALSE(b.sampling_frequency(3, &frequency));
  EXPECT_STREQ(b.last_error(), "Could not find configuration");

  // Measuring another configuration leaves the selected one selected.
  auto r = request(0, 4);
  // The start selects configuration 0, and the measurement names configuration 1 by index. If
  // measuring moved the selection, the next read would unpack with the wrong geometry.
  ASSERT_TRUE(b.capture_start(0, &r));
  ASSERT_TRUE(b.sampling_frequency(1, &frequency));
  EXPECT_EQ(b.capture_state(0).config, b.root()->capture_configurations()->at(0));
}

// The start command by FPGA interface: a legacy FPGA waits for the transfer
// by the measured sampling clock, a memory-mapped one may histogram.
class Capture_Start_Test : public Capture_Pipeline_Test {
protected:
  // Edits the shipped board file and the capture description before the board is loaded. If the
  // searched text were not in a file, find would return npos and replace would throw
  // std::out_of_range, so a test cannot go on unnoticed with the wrong interface. One buffer a set
  // lowers the largest transfer from 16 to 4, which the requests here use in full.
  Board& board_with_interface(int interface_id) {
    std::string sim = images.read("scripts/__sim.xml");
    const auto at = sim.find("interface_id=\"255\"");
    sim.replace(at, std::string("interface_id=\"255\"").size(),
                "interface_id=\"" + std::to_string(interface_id) + "\"");
    images.write("scripts/__sim.xml", sim);
    std::string description = two_channels;
    description.replace(description.find("max_bufs_per_set=\"4\""), std::string("max_bufs_per_set=\"4\"").size(),
                        "max_bufs_per_set=\"1\"");
    images.write("scripts/sim_simfpga_simulated.cap.xml", description);
    Board& b = loaded_board();
    KrDUTInfo info{};
    KrVersionNumber revision{};
    EXPECT_EQ(b.read_dut_info(0, &info, &revision), DLL_COMMAND_RET_OK) << b.last_error();
    // One acquisition, with 1 on channel 0 and 2 on channel 1, repeated for as long as the board
    // is read.
    script.data = {1, 0, 2, 0};
    return b;
  }
  // Returns the second command of a read, which is the start command because the configuration
  // goes first. Clearing the log after capture_start removes the commands of an earlier
  // measurement. With fewer than two commands the result is empty, so the caller's comparison
  // fails and nothing is read past the end. Eight entries hold 4 samples on both channels.
  std::vector<std::uint8_t> start_command(Board& b, Kr_Capture_Request r) {
    EXPECT_TRUE(b.capture_start(0, &r)) << b.last_error();
    script.commands.clear();
    std::vector<std::int32_t> samples(8);
    std::uint32_t done = 0;
    EXPECT_EQ(b.capture_read(0, 8, samples.data(), &done), DLL_COMMAND_RET_OK) << b.last_error();
    return script.commands.size() > 1 ? script.commands[1] : std::vector<std::uint8_t>{};
  }
};

// The byte after the option follows HistogramEnable, first 0 and then 1. The delay comes last with
// its high byte first: 0xFFFF before a measurement, and afterwards about 2.507 cut to 2 and sent
// as 0, 2. This needs the measured clock to survive the second capture_start.
TEST_F(Capture_Start_Test, LegacyFpgaSendsTheDelay) {
  Board& b = board_with_interface(0);
  auto r = request(0, 4);
  EXPECT_EQ(start_command(b, r),
            (std::vector<std::uint8_t>{CMD_ID_CAPTURE_START, CMD_OPT_CAPTURE_START_LEGACY, 0, 0xFF, 0xFF}))
      << "no sampling clock measured yet: the longest delay";
  KrDouble frequency = 0;
  ASSERT_TRUE(b.sampling_frequency(0, &frequency)) << b.last_error();
  EXPECT_DOUBLE_EQ(frequency, 1000 * 11.920928955078125);
  r.HistogramEnable = 1;
  // 4 samples at 11920.9 Hz: 4 / 11920.9 * 20 + 2.5, truncated.
  EXPECT_EQ(start_command(b, r),
            (std::vector<std::uint8_t>{CMD_ID_CAPTURE_START, CMD_OPT_CAPTURE_START_LEGACY, 1, 0, 2}));
}

// Configuration 1 is 12 bits wide, so its mask is 0x0FFF, sent low byte first as 0xFF, 0x0F.
TEST_F(Capture_Start_Test, MemoryMappedFpgaHistogram) {
  Board& b = board_with_interface(2);
  auto r = request(1, 4);
  r.HistogramEnable = 1;
  EXPECT_EQ(start_command(b, r), (std::vector<std::uint8_t>{CMD_ID_CAPTURE_START, CMD_OPT_CAPTURE_START_KR5_HISTOGRAM,
                                                            0xFF, 0x0F, 0x00, 0x80, 0x00}))
      << "the 12-bit sample mask";
}

// A board described by scripts: the DUT script's capture entries run at
// their stages, and a script may take over the data handshake.
class Script_Capture_Test : public Capture_Test {
protected:
  // The two script files take the board out of XML mode, so the configurations come from the
  // script host and not from a capture file. The host has to be filled in before read_dut_info,
  // which loads them.
  Board& ready_board() {
    images.write("scripts/sim.brd.cpp", std::string("// board script\n"));
    images.write("scripts/sim_simfpga_simulated.dut.cpp", std::string("// DUT script\n"));
    Board& b = loaded_board();
    EXPECT_FALSE(b.xml_mode());
    auto& host = capture_services->capture_host;
    host.configurations.resize(1);
    host.privates.resize(1);
    // Static, because the configuration keeps a pointer to these characters after this function
    // has returned.
    static char name[] = "Scripted";
    Kr_Capture_Configuration& c = host.configurations[0];
    c.Name = name;
    c.BitSize = 16;
    c.TransferMaxSize = 64;
    c.TransferMinSize = 1;
    Kr_Priv_Cap_Config& g = host.privates[0];
    // Each 4-byte word carries two 16-bit samples of the one channel, at bits 0 and 16. A transfer
    // of 4 samples is therefore two words or 8 bytes, exactly the script data, and unpacks to 1,
    // 2, 3, 4.
    g.num_bytes_per_fpga_word = 4;
    g.num_channels_per_acq = 1;
    g.num_samples_per_channel_per_acq = 2;
    g.sample_lsb_positions[0] = 0;
    g.sample_lsb_positions[1] = 16;
    g.max_num_acqs_per_buf = 8;
    KrDUTInfo info{};
    KrVersionNumber revision{};
    EXPECT_EQ(b.read_dut_info(0, &info, &revision), DLL_COMMAND_RET_OK) << b.last_error();
    script.data = {1, 0, 2, 0, 3, 0, 4, 0};
    return b;
  }
};

TEST_F(Script_Capture_Test, StagesRunAndTheScriptMayTakeTheHandshake) {
  Board& b = ready_board();
  auto& host = capture_services->capture_host;
  // With this answer the read leaves out its own send-data command, which the count of 0 further
  // down confirms, and still goes on to fetch and unpack the samples.
  host.stage_answers[SCRIPT_CAPTURE_STAGE_REQUEST_SEND_DATA] = INTERFACE_RET_SKIP_DATA_HANDSHAKE;
  Kr_Capture_Request r{};
  r.TransferSize = 4;
  r.DataFormat = KrBinaryFormat;
  ASSERT_TRUE(b.capture_start(0, &r)) << b.last_error();
  std::vector<std::int32_t> samples(4);
  std::uint32_t done = 0;
  ASSERT_EQ(b.capture_read(0, 4, samples.data(), &done), DLL_COMMAND_RET_OK) << b.last_error();
  EXPECT_EQ(samples, (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(host.stages,
            (std::vector<Script_Capture_Stage>{SCRIPT_CAPTURE_STAGE_FPGA_INIT, SCRIPT_CAPTURE_STAGE_INIT,
                                               SCRIPT_CAPTURE_STAGE_START, SCRIPT_CAPTURE_STAGE_REQUEST_SEND_DATA,
                                               SCRIPT_CAPTURE_STAGE_DATA, SCRIPT_CAPTURE_STAGE_DATA_COMPLETE}));
  EXPECT_EQ(host.post_capture_calls, 1);
  const auto ids = script.command_ids();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), CMD_ID_CAPTURE_SEND_DATA), 0);

  // Without this the list would still hold the capture's stages; a change of configuration runs
  // one stage of its own and none of those.
  host.stages.clear();
  ASSERT_TRUE(b.change_capture_config(0, &r));
  EXPECT_EQ(host.stages, std::vector<Script_Capture_Stage>{SCRIPT_CHANGE_CAPTURE_CONFIG});
  KrDouble frequency = 0;
  // The frequency is the script's own answer, passed on without counting or scaling.
  ASSERT_TRUE(b.sampling_frequency(0, &frequency));
  EXPECT_DOUBLE_EQ(frequency, 125e6);
}

// Each pass hands the post-capture actions its own unpacked samples: the
// passes of one read and a later capture of another size alike.
TEST_F(Script_Capture_Test, PostCaptureActionsGetEachPassUnpacked) {
  Board& b = ready_board();
  struct Case {
    KrWord size, repetitions;
    std::vector<std::vector<KrWord>> buffers;
  };
  // Two passes of 8 bytes each take the whole pattern, so both hold 1 to 4 and the next capture
  // begins at 1 again. That one reads a single word and must hand over two samples, with nothing
  // left over from the longer capture.
  const Case cases[] = {
      {4, 1, {{1, 2, 3, 4}, {1, 2, 3, 4}}},
      {2, 0, {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Kr_Capture_Request r{};
    r.TransferSize = c.size;
    r.DataFormat = KrBinaryFormat;
    r.num_acqs_per_strm = c.repetitions;
    ASSERT_TRUE(b.capture_start(0, &r)) << b.last_error();
    capture_services->capture_host.post_capture_buffers.clear();
    // The repetitions come on top of the first pass: a size of 4 with 1 repetition needs 4 * 2 = 8
    // entries.
    const KrWord length = c.size * (c.repetitions + 1);
    std::vector<std::int32_t> samples(length);
    std::uint32_t done = 0;
    ASSERT_EQ(b.capture_read(0, length, samples.data(), &done), DLL_COMMAND_RET_OK) << b.last_error();
    EXPECT_EQ(capture_services->capture_host.post_capture_buffers, c.buffers);
    ASSERT_TRUE(b.capture_end(0));
  }
}

TEST_F(Script_Capture_Test, AFailingStageFailsTheCapture) {
  Board& b = ready_board();
  capture_services->capture_host.stage_answers[SCRIPT_CAPTURE_STAGE_START] = INTERFACE_RET_ERROR;
  Kr_Capture_Request r{};
  r.TransferSize = 4;
  // The start succeeds although its stage is set to fail, because that stage runs inside
  // capture_read. The error therefore appears at the read.
  ASSERT_TRUE(b.capture_start(0, &r));
  std::vector<std::int32_t> samples(4);
  std::uint32_t done = 0;
  EXPECT_EQ(b.capture_read(0, 4, samples.data(), &done), DLL_COMMAND_RET_ERROR);
  EXPECT_STREQ(b.last_error(), "script failure");
}

} // namespace
} // namespace kr::test
