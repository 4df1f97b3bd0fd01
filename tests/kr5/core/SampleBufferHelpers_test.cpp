/*
 * Checks the helpers that work on whole sample buffers: measuring the bits their values need,
 * turning signed values into offset binary, and dumping them as text. The conversion is tried on
 * targets that share the source's block, own their memory or differ in length; the result must be
 * right each time, and a block held elsewhere must keep its values. The dump test depends on
 * module-wide state, the numeric-dump flag and the logger, so it sets this up and puts it back.
 */
#include "kr5/core/DataFileItems.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/Utility.h"
#include "platform/dataflow/RealBuffer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using kr::RealBuffer;

namespace {

std::vector<double> values(const RealBuffer& buffer) { return {buffer.Values().begin(), buffer.Values().end()}; }

TEST(SampleBufferHelpers, WidthNegativesAndOffsetBinary) {
  struct Width {
    std::vector<double> in;
    int bits;
  };
  // The width is that of the values, not of their spread: 255 fits in 8 bits, 256 needs a ninth,
  // and {5, 5} gives 3 because 5 is 101 in binary. An empty buffer gives 0.
  const Width widths[] = {{{0, 255}, 8}, {{-128, 127}, 8}, {{0, 256}, 9}, {{}, 0}, {{5, 5}, 3}, {{-300, -2}, 9}};
  for (const Width& w : widths)
    EXPECT_EQ(CalculateBufferSampleWidth(RealBuffer(w.in)), w.bits) << w.in.size();
  EXPECT_EQ(CalculateBufferSampleWidth(RealBuffer(std::vector<double>{std::numeric_limits<double>::infinity()})), -1);

  EXPECT_FALSE(BufferHasNegativeValues(RealBuffer()));
  EXPECT_FALSE(BufferHasNegativeValues(RealBuffer(std::vector<double>{0, 3})));
  EXPECT_TRUE(BufferHasNegativeValues(RealBuffer(std::vector<double>{0, -0.5, 3})));

  struct Offset {
    std::vector<double> in;
    int width;
    int used;
    std::vector<double> out;
  };
  // Width n adds 2^(n-1) and caps the sum at 2^n - 1. With 8, -128 becomes 0 and 200 becomes 328,
  // capped to 255. Width 0 leaves the choice to the function: it reports 9, one more than the 8
  // measured above for the same values, and so adds 256, giving 128 and 383.
  const Offset offsets[] = {
      {{-128, 0, 127, 200}, 8, 8, {0, 128, 255, 255}},
      {{-128, 127}, 0, 9, {128, 383}},
      {{-2048, 4000}, 12, 12, {0, 4095}},
      {{-5000}, 12, 12, {-2952}}, // no lower limit
  };
  for (const Offset& o : offsets) {
    const RealBuffer source(o.in);
    RealBuffer target;
    EXPECT_EQ(ConvertBufferToOffsetBinary(source, target, o.width), o.used);
    EXPECT_EQ(values(target), o.out);
    EXPECT_EQ(values(source), o.in);
  }
}

TEST(SampleBufferHelpers, OffsetBinaryNeverChangesASharedBlock) {
  // A stage's output starts as its input: converting the output must leave
  // the block other stages (and the sender) hold as it was.
  const RealBuffer sent(std::vector<double>{-1, 1});
  RealBuffer out = sent;
  EXPECT_EQ(ConvertBufferToOffsetBinary(sent, out, 8), 8);
  EXPECT_EQ(values(out), (std::vector<double>{127, 129}));
  EXPECT_EQ(values(sent), (std::vector<double>{-1, 1}));
  // In place on a block of its own.
  RealBuffer own(std::vector<double>{-1, 1});
  EXPECT_EQ(ConvertBufferToOffsetBinary(own, own, 8), 8);
  EXPECT_EQ(values(own), (std::vector<double>{127, 129}));
  EXPECT_EQ(ConvertBufferToOffsetBinary(own, own, 63), -1);
}

TEST(SampleBufferHelpers, OffsetBinaryReusesATargetOfItsOwn) {
  // A target nothing else holds, of the source's length, takes the values in
  // its own memory; one of another length, or one another buffer holds, is
  // made anew and the other holder keeps its values.
  const RealBuffer source(std::vector<double>{-1, 1});
  RealBuffer own(std::vector<double>{5, 5});
  // Comparing addresses shows that no new block was made; equal values alone could not.
  const double* memory = own.Data();
  EXPECT_EQ(ConvertBufferToOffsetBinary(source, own, 8), 8);
  EXPECT_EQ(own.Data(), memory);
  EXPECT_EQ(values(own), (std::vector<double>{127, 129}));

  RealBuffer longer(std::vector<double>{5, 5, 5});
  EXPECT_EQ(ConvertBufferToOffsetBinary(source, longer, 8), 8);
  EXPECT_EQ(values(longer), (std::vector<double>{127, 129}));

  RealBuffer held(std::vector<double>{5, 5});
  const RealBuffer other = held;
  EXPECT_EQ(ConvertBufferToOffsetBinary(source, held, 8), 8);
  EXPECT_EQ(values(held), (std::vector<double>{127, 129}));
  EXPECT_EQ(values(other), (std::vector<double>{5, 5}));
}

class DumpChannelDataTest : public ::testing::Test {
protected:
  // The flag is global, so it is cleared even after a test that ended early on a failure.
  void TearDown() override { DumpNumericData = false; }
  QTemporaryDir folder;
};

TEST_F(DumpChannelDataTest, WritesLikeTheArrayDumpAndLogsIt) {
  const QString file = folder.filePath("Channel_1_Raw_Data.txt");
  const RealBuffer block(std::vector<double>{-1.5, 3000000.25});
  DumpChannelData(block, file, false);
  EXPECT_FALSE(QFile::exists(file));

  const kr::test::LogCapture log;
  InitializeUtilityModule();
  UtilityLogger->SetTag(1); // the module's switch on
  DumpNumericData = true;
  DumpChannelData(block, file, false);
  DumpChannelData(block, file, true);
  // Each sample takes one line with twelve decimals, padded on the left and ended by CRLF. The
  // second call appends, so the file holds the block twice.
  const QByteArray one = "     -1.500000000000\r\n 3000000.250000000000\r\n";
  EXPECT_EQ(kr::test::readFile(file), one + one);
  const double array[] = {-1.5, 3000000.25};
  DumpRealArray(array, 2, folder.filePath("array.txt"), false);
  EXPECT_EQ(kr::test::readFile(folder.filePath("array.txt")), one);
  EXPECT_EQ(log.count("DumpChannelData: dumping 2 samples to " + file), 2);

  const QString missing = folder.filePath("no/such/dump.txt");
  DumpChannelData(block, missing, false);
  // The dumping message appears even when the file cannot be opened, so it alone does not prove
  // that anything was written.
  EXPECT_EQ(log.count("DumpChannelData: dumping 2 samples to " + missing), 1);
  EXPECT_EQ(log.count("Can't open log file " + missing), 1);
  FinalizeUtilityModule();
}

} // namespace
