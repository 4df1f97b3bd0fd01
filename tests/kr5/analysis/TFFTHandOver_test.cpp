// The arrays the engine hands out instead of copying.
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

} // namespace
