#include "kr5/analysis/ACPRChannelPower.h"
#include "kr5/analysis/CodeHistogramINLDNL.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/TXYData.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The ACPR and INL/DNL calculations hand their work arrays to the numeric
// dump: one file each in the data-dump folder, only while "Log Numeric Data"
// is on.
class NumericDumps : public ::testing::Test {
protected:
  QTemporaryDir dumps;
  QString folder = dumps.path() + "/"; // lent as the data module lends its DataDumpPath

  void SetUp() override { setNumericDumpFolder(&folder); }
  void TearDown() override {
    DumpNumericData = false;
    setNumericDumpFolder(nullptr);
  }

  qsizetype linesOf(const char* name) { return kr::test::readFile(dumps.filePath(name)).count("\r\n"); }

  // A 10-bit histogram whose peaks are its end codes: 1022 codes between them.
  static std::vector<double> histogram() {
    std::vector<double> h(1024, 100.0);
    h.front() = h.back() = 5000.0;
    return h;
  }

  static int calculateACPR() {
    TXYData spectrum;
    TXYData samples;
    spectrum.Y.assign(513, -100.0);
    samples.Y.assign(1024, 2048.0);
    TACPRData acpr;
    acpr.SpectrumData = &spectrum;
    acpr.SampleData = &samples;
    acpr.Magnitude.assign(513, 1e-3);
    acpr.DataPoints = 1024;
    acpr.SamplingRate = 100e6;
    acpr.BitsPerSample = 12;
    acpr.ChannelCenter = 25e6;
    acpr.ChannelSpacing = 5e6;
    acpr.ChannelBandwidth = 3.84e6;
    return CalculateACPR(acpr);
  }
};

TEST_F(NumericDumps, WrittenOnlyWhileTheSwitchIsOn) {
  std::vector<double> curve;
  TINLDNLStatistics statistics;
  ASSERT_TRUE(CalculateINLDNL(histogram(), curve, statistics, 10, 4));
  ASSERT_EQ(calculateACPR(), acprOK);
  EXPECT_TRUE(QDir(dumps.path()).isEmpty());

  DumpNumericData = true;
  ASSERT_TRUE(CalculateINLDNL(histogram(), curve, statistics, 10, 5));
  ASSERT_EQ(calculateACPR(), acprOK);
  for (const char* name : {"Probability.txt", "CumProbability.txt", "UpperBound.txt", "Power.txt"})
    EXPECT_EQ(linesOf(name), 1024) << name;
  for (const char* name : {"INL.txt", "DNL.txt"})
    EXPECT_EQ(linesOf(name), 1022) << name;
}

TEST_F(NumericDumps, NothingWrittenWithoutAFolder) {
  setNumericDumpFolder(nullptr);
  DumpNumericData = true;
  ASSERT_EQ(calculateACPR(), acprOK);
  EXPECT_TRUE(QDir(dumps.path()).isEmpty());
}

} // namespace
