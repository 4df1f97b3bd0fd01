/*
 * Compares the text the board manager logs about its boards, DUTs, channels and capture requests
 * with complete expected blocks of lines. Scanning simulated boards writes the board dumps, while
 * the capture dump is asked for directly. The fixture fixes the number format and cuts the block
 * under test out of the log, so lines logged around it do not matter, but a missing, extra or
 * reordered line inside it fails the test.
 */
#include "tests/support/HardwareBench.h"

#include <QLocale>

namespace {

class HardwareDumps : public HardwareBench {
protected:
  // The expected frequencies have grouped digits, such as 250,000,000.00, which the C locale would
  // write without the commas.
  HardwareDumps() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  // The default locale belongs to the whole process, so it is set to C again for tests that run
  // afterwards.
  ~HardwareDumps() override { QLocale::setDefault(QLocale::c()); }

  // The logged lines from the first that starts with first to the next one
  // that is last.
  QStringList section(const QString& first, const QString& last) const {
    const QStringList lines = hardwareLines();
    // The search for the end starts at the first line found, so an equal end line logged earlier
    // is passed over. With from 3 and to 7, five lines are returned, both ends included. If either
    // end is missing the list is empty, which cannot equal a non-empty expectation.
    const qsizetype from = lines.indexOf(first);
    const qsizetype to = lines.indexOf(last, from);
    return from < 0 || to < 0 ? QStringList() : lines.mid(from, to - from + 1);
  }
};

TEST_F(HardwareDumps, TheScanDumpsABoardWithItsADCDUTAndEveryChannel) {
  const FakeBoardSet boards(library, {adcBoard()});
  start();
  const QStringList expected = {
      "Board Name:   Kestrion5",
      "Board Index:  0",
      "FW Version:   2.0.0.7",
      "FPGA Version: 3.1.0.0",
      "Device Count: 1",
      "   Device Name:   KR9250",
      "   Device Index:  0",
      "   Device Type:   ADC",
      "   FPGA Temp:     No",
      "   DUT Version:   1.2.3.4",
      "   Channel Count: 2",
      "ADC Channel Count: 2",
      "ADC HW Histogram:  Yes",
      "ADC Max Bin Count: 1024",
      "      Channel Name:  Channel A",
      "      Channel Index: 0",
      "      Acq. Channels: 1",
      "      Min Xfer Size: 1024",
      "      Max Xfer Size: 65536",
      "      Data Format:   16777217 (Offset Binary)",
      "      Clock Freq:    250,000,000.00",
      "      Sample Width:  14",
      "----------- End of Channel -----------",
      "      Channel Name:  Channels A+B",
      "      Channel Index: 1",
      "      Acq. Channels: 2",
      "      Min Xfer Size: 2048",
      "      Max Xfer Size: 32768",
      "      Data Format:   0 (Two's Complement)",
      "      Clock Freq:    125,000,000.00",
      "      Sample Width:  12",
      "----------- End of Channel -----------",
      "----------- End of Device ------------",
      "------------ End of Board ------------",
  };
  EXPECT_EQ(section(expected.front(), expected.back()), expected);
}

TEST_F(HardwareDumps, DACChannelsAndTheCaptureRequestAreDumpedByName) {
  FakeBoard board;
  board.Name = "Kestrion5";
  FakeDUT dac;
  dac.Name = "KR9170";
  dac.ADC = false;
  // The two frequencies, the two transfer sizes, the width and the channel count all differ, so a
  // dump that mixed up two of them would not match.
  dac.DacConfigs = {{"DAC A", 16, 1e6, 2.5e9, 512, 8192, 2}};
  board.DUTs = {dac};
  const FakeBoardSet boards(library, {board});
  start();
  const QStringList device = {
      "   Device Name:   KR9170",
      "   Device Index:  0",
      "   Device Type:   DAC",
      "   FPGA Temp:     No",
      "   DUT Version:   1.2.3.4",
      "   Channel Count: 1",
      "DAC Channel Count: 1",
      "      Channel Name:  DAC A",
      "      Channel Index: 0",
      "      Max Channels:  2",
      "      Min Xfer Size: 512",
      "      Max Xfer Size: 8192",
      "      Min Frequency: 1,000,000.00",
      "      Max Frequency: 2,500,000,000.00",
      "      Sample Width:  16",
      "----------- End of Channel -----------",
      "----------- End of Device ------------",
  };
  EXPECT_EQ(section(device.front(), device.back()), device);

  Kr_Capture_Request request{};
  request.TransferSize = 8192;
  request.ChannelDataIndex = 1;
  request.HistogramEnable = 1;
  request.DataFormat = KrBinaryFormat;
  // The buffer size is passed separately from the request. It differs from the transfer size,
  // 16384 against 8192, so that each line shows which value it took.
  hardware->DumpCaptureInfo(request, 16384);
  const QStringList capture = {
      "Capture Xfer Size:  8192", "Buffer Size:        16384", "Channel Data Index: 1",
      "Histogram Enabled:  Yes",  "Histogram Max Bin:  0",     "Data Format:        16777216 (Binary)",
  };
  EXPECT_EQ(section(capture.front(), capture.back()), capture);
}

TEST_F(HardwareDumps, ABoardWithoutDUTsDumpsItsOwnLinesOnly) {
  FakeBoard board;
  board.Name = "Empty";
  const FakeBoardSet boards(library, {board});
  start();
  const QStringList expected = {"Board Name:   Empty",   "Board Index:  0", "FW Version:   2.0.0.7",
                                "FPGA Version: 0.0.0.0", "Device Count: 0", "------------ End of Board ------------"};
  EXPECT_EQ(section(expected.front(), expected.back()), expected);
  // This line is looked for in the whole log, because the exact comparison above shows that it is
  // not part of the board's own block.
  EXPECT_TRUE(hardwareLines().contains("Board 0, no devices found."));
}

} // namespace
