/*
 * Runs one analysis with logging switched on and checks which records reach the log file. The
 * fixture writes the settings file, creates the logging layer and publishes it through the global
 * FormCodeSite pointer; the test then drives the engine and reads the file back, filtered by
 * category.
 */
#include "kr5/analysis/TFFT.h"

#include "kr5/analysis/FFTFunctions.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/core/FormCodeSite.h"
#include "tests/support/AnalysisSignals.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace kr::test;

namespace {

// The engine's log lines, read back from a logging layer in a temporary
// folder whose "Logging.ini" switches the analysis modules on.
class TFFTLoggingTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder and its settings must exist before the layer is constructed from them.
    QDir().mkpath(folder());
    QFile ini(folder() + "Logging.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Objects]\r\nTFFT=1\r\nFFTFunctions=1\r\nTAveragedDFTResults=0\r\n");
    ini.close();
    layer = std::make_unique<TFormCodeSite>(folder(), QString(), QString(), nullptr, nullptr);
    FormCodeSite = layer.get();
  }
  void TearDown() override {
    // The global is cleared before the layer is destroyed, so it never points at a freed object.
    FormCodeSite = nullptr;
    layer.reset();
  }
  QString folder() const { return dir.path() + "/LogFiles/"; }
  // "kind text" of every record of the category.
  QStringList records(const QString& category) const {
    QFile file(layer->LogFileName());
    QStringList out;
    if (!file.open(QIODevice::ReadOnly))
      return out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts)) {
      const QStringList f = line.split(u'\t');
      // Fields are separated by tabs: 1 is the kind, 2 the category, 4 the text. value() gives an
      // empty string for a field that is not there, so a short line is skipped rather than read
      // out of range.
      if (f.value(2) == category)
        out << f.value(1) + u' ' + f.value(4);
    }
    return out;
  }

  QTemporaryDir dir;
  std::unique_ptr<TFormCodeSite> layer;
};

TEST_F(TFFTLoggingTest, OneBlockInTheChannelsOrderLogsOneAnalysis) {
  InitializeFFTFunctionsModule();
  {
    // The inner scope destroys the engine before the log is read, which is what lets the
    // destructor's record be the last one.
    TFFTStatistics stats;
    TACPRData acpr;
    TFFT fft(&stats, &acpr, 2);
    analyse(fft, codes(1024, 12, {{51, 0.8}}, true), Settings{});
    fft.GetSuggestedHarmExclBinCount(fftwtHann);
    fft.SetdBUnits(dbuDBc);
  }
  FinalizeFFTFunctionsModule();
  const QStringList lines = records("TFFT");
  EXPECT_EQ(lines.first(), "EnterMethod TFFT constructor (Ch. 2)");
  // The mode logged is the one on entry: still false as the bracket opens, true for the calls
  // inside it and for the one that closes it.
  EXPECT_TRUE(lines.contains("EnterMethod BeginUpdate (Ch. 2, UpdateMode: false)"));
  EXPECT_TRUE(lines.contains("EnterMethod SetWindowType (Ch. 2, Type: fftwtCos4Term)"));
  EXPECT_TRUE(lines.contains("EnterMethod Calculate (Ch. 2, UpdateMode = true)"));
  EXPECT_TRUE(lines.contains("EnterMethod EndUpdate (Ch. 2, UpdateMode: true)"));
  EXPECT_TRUE(lines.contains("EnterMethod kr_analyze1tFreqData (Ch. 2)"));
  EXPECT_TRUE(lines.contains("Info DoFFTCalcs (1 tone): FundExclBinCount: 10, HarmExclBinCount: 10"));
  // The settings and the block share one bracket, so there is a single transform, and the later
  // change of units must not add another.
  EXPECT_EQ(lines.count("EnterMethod kr_windowedDft (Ch. 2)"), 1);
  EXPECT_TRUE(lines.contains("EnterMethod GetSuggestedHarmExclBinCount"));
  EXPECT_TRUE(lines.contains("ExitMethod GetSuggestedHarmExclBinCount"));
  EXPECT_TRUE(lines.contains("EnterMethod SetdBUnits (dBc)"));
  EXPECT_EQ(lines.last(), "ExitMethod TFFT destructor");
  EXPECT_EQ(records("FFTFunctions"),
            (QStringList{"EnterMethod InitializeFFTFunctionsModule", "ExitMethod InitializeFFTFunctionsModule",
                         "EnterMethod FinalizeFFTFunctionsModule", "ExitMethod FinalizeFFTFunctionsModule"}));
  EXPECT_TRUE(records("TAveragedDFTResults").isEmpty()); // switched off
}

} // namespace
