// The arrays the engine hands out instead of copying: the ACPR magnitudes
// and the spectrum to show.
#include "kr5/analysis/TFFT.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TAveragedDFTResults.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/WindowedSpectrum.h"
#include "tests/support/AnalysisSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

using namespace kr::test;

namespace {

constexpr int kN = 2048;

struct Engine {
  TFFTStatistics stats;
  TACPRData acpr;
  TFFT fft{&stats, &acpr, 1};
};

// Two blocks of the same tone with different noise.
const std::vector<double>& firstBlock() {
  static const auto block = codes(kN, 12, {{101.3, 0.8}, {202.6, 0.003}}, false, 0.5, 1);
  return block;
}
const std::vector<double>& secondBlock() {
  static const auto block = codes(kN, 12, {{101.3, 0.8}, {202.6, 0.003}}, false, 0.5, 2);
  return block;
}

// The block's own magnitudes, windowed and transformed apart from any engine.
std::vector<double> magnitudesOf(const std::vector<double>& block) {
  TFFT::TWindowedDFTResults r(kN);
  kr_windowedDft(block.data(), &r, 12, Settings{}.window, kN);
  return r.Magnitude;
}

Settings averagedOver(int count) {
  Settings s;
  s.averageCount = count;
  return s;
}

std::vector<double> shown(const TFFT& fft) {
  return std::vector<double>(fft.DisplaySpectrum, fft.DisplaySpectrum + fft.SpectrumBins);
}

TEST(EngineHandOver, AcprGetsTheLastBlocksOwnMagnitudesAndTheAnalysisTheAverage) {
  // With averaging the analysis reads the RMS average of the blocks, ACPR
  // each block's own magnitudes; a block that fails the check still reaches
  // ACPR but not the average. The next block is written into the array ACPR
  // gave back, whatever its length.
  auto refused = secondBlock();
  refused[5] = 4096.0;
  const std::vector<double> a = magnitudesOf(firstBlock());
  const std::vector<double> b = magnitudesOf(secondBlock());
  for (const bool averaging : {false, true}) {
    for (const bool refuse : {false, true}) {
      SCOPED_TRACE(std::string(averaging ? "averaging" : "single") + (refuse ? ", refused" : ""));
      const Settings s = averagedOver(averaging ? 4 : 0);
      Engine e;
      e.fft.SetAveraging(averaging);
      e.acpr.Magnitude.assign(7, 1.0); // an array of another length to take
      analyse(e.fft, firstBlock(), s);
      EXPECT_EQ(e.acpr.Magnitude, a);
      EXPECT_EQ(e.acpr.DataPoints, kN);
      if (refuse)
        EXPECT_THROW(analyse(e.fft, refused, s), FFTException);
      else
        analyse(e.fft, secondBlock(), s);
      EXPECT_EQ(e.acpr.Magnitude, refuse ? magnitudesOf(refused) : b);
      if (!averaging)
        continue;
      const TFFT::TAveragedDFTResults& average = e.fft.GetAveragedResults();
      ASSERT_EQ(average.AveragesTaken, refuse ? 1 : 2);
      EXPECT_EQ(e.fft.GetWindowedResults().Magnitude, average.AverageMagnitude);
      for (std::size_t k = 0; k < b.size(); ++k) {
        const double expected = refuse ? a[k] : std::sqrt((a[k] * a[k] + b[k] * b[k]) / 2.0);
        ASSERT_NEAR(average.AverageMagnitude[k], expected, 1e-12 * expected) << "bin " << k;
      }
    }
  }
}

TEST(EngineHandOver, TheSpectrumShownIsHandedOutSharedWithAcprOrCopiedIntoTheSpare) {
  // Without averaging the block's own magnitudes shown are ACPR's, shared,
  // not copied, and the spare is not needed; with averaging the average's are
  // copied into the spare. Either way the next block reads as in an engine
  // nobody took from, and the spectrum is gone from the engine until then.
  const struct {
    bool averaging;
    std::size_t spareLength;
  } cases[] = {{false, kN / 2 + 1}, {false, 0}, {true, kN / 2 + 1}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.averaging ? "averaging" : "single") + ", spare of " + std::to_string(c.spareLength));
    const Settings s = averagedOver(c.averaging ? 3 : 0);
    Engine e, untouched;
    for (Engine* engine : {&e, &untouched}) {
      engine->fft.SetAveraging(c.averaging);
      analyse(engine->fft, firstBlock(), s);
    }
    const std::vector<double> before = shown(e.fft);
    EXPECT_EQ(e.fft.DisplaySpectrum == e.acpr.Magnitude.data(), !c.averaging);
    std::vector<double> spare(c.spareLength, -1.0);
    const double* spareData = spare.data();

    const kr::SharedValues taken = e.fft.TakeDisplaySpectrum(std::move(spare));
    EXPECT_EQ(taken, before);
    EXPECT_EQ(taken.SharesWith(e.acpr.Magnitude), !c.averaging);
    if (c.averaging && c.spareLength > 0) {
      EXPECT_EQ(taken.data(), spareData);
    }
    EXPECT_EQ(e.fft.DisplaySpectrum, nullptr);
    EXPECT_EQ(e.fft.SpectrumBins, 0);
    EXPECT_TRUE(e.fft.TakeDisplaySpectrum({1.0, 2.0}).empty()); // nothing left to take

    analyse(e.fft, secondBlock(), s);
    analyse(untouched.fft, secondBlock(), s);
    EXPECT_EQ(differingFigure(untouched.stats, e.stats), "");
    EXPECT_EQ(shown(e.fft), shown(untouched.fft));
    EXPECT_EQ(e.acpr.Magnitude, untouched.acpr.Magnitude);
    EXPECT_EQ(taken, before); // the values taken stay as they were
    EXPECT_EQ(e.fft.DisplaySpectrum,
              c.averaging ? e.fft.GetAveragedResults().AverageMagnitude.data() : e.acpr.Magnitude.data());
  }
}

TEST(EngineHandOver, AnEngineThatHandedItsArraysOutAnalysesTheNextBlockInALentOne) {
  // The magnitudes shown went to ACPR, which had no array to give back: the
  // engine holds none of its own, and a lent array takes the next block's
  // magnitudes, which read as in an engine nobody lent to. Once ACPR gives an
  // array back, a loan is not taken.
  Engine e, untouched;
  analyse(e.fft, firstBlock(), Settings{});
  analyse(untouched.fft, firstBlock(), Settings{});
  e.fft.TakeDisplaySpectrum({});
  EXPECT_TRUE(e.fft.GetWindowedResults().Magnitude.empty());
  std::vector<double> lent(kN / 2 + 1, -1.0);
  const double* lentData = lent.data();
  e.fft.LendMagnitudes(lent);
  EXPECT_TRUE(lent.empty());

  analyse(e.fft, secondBlock(), Settings{});
  analyse(untouched.fft, secondBlock(), Settings{});
  EXPECT_EQ(e.acpr.Magnitude.data(), lentData);
  EXPECT_EQ(e.fft.DisplaySpectrum, lentData);
  EXPECT_EQ(shown(e.fft), shown(untouched.fft));
  EXPECT_EQ(e.acpr.Magnitude, untouched.acpr.Magnitude);
  EXPECT_EQ(differingFigure(untouched.stats, e.stats), "");

  // The first block's array, no longer shared, came back from ACPR.
  EXPECT_EQ(e.fft.GetWindowedResults().Magnitude.size(), static_cast<std::size_t>(kN / 2 + 1));
  std::vector<double> refused(kN / 2 + 1, -1.0);
  e.fft.LendMagnitudes(refused);
  EXPECT_EQ(refused.size(), static_cast<std::size_t>(kN / 2 + 1));
}

TEST(EngineHandOver, ASpectrumTakenStaysTakenUntilTheNextAnalysis) {
  // Switching averaging in a bracket must not point the display at the
  // spare's stale values.
  Engine e;
  analyse(e.fft, firstBlock(), Settings{});
  const std::vector<double> before = shown(e.fft);
  e.fft.TakeDisplaySpectrum(std::vector<double>(kN / 2 + 1, -1.0));
  e.fft.BeginUpdate();
  e.fft.SetAveraging(true);
  EXPECT_EQ(e.fft.DisplaySpectrum, nullptr);
  e.fft.EndUpdate(); // the block is still kept: analysed again
  ASSERT_EQ(e.fft.SpectrumBins, kN / 2 + 1);
  EXPECT_EQ(e.fft.DisplaySpectrum, e.acpr.Magnitude.data());
  EXPECT_EQ(shown(e.fft), before);
}

} // namespace
