#include "kr5/analysis/ToneAnalysisSteps.h"

#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/WindowedSpectrum.h"
#include "tests/support/AnalysisSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace tone_analysis;

namespace {

// The spectrum keeps the one-sided bins only; a band or a kernel that
// reaches past n/2 must read the mirrored bins, as if all n were there.

TEST(ToneAnalysisSteps, BandsPastNyquistReadTheMirroredBins) {
  const struct {
    int n;
    double f;
  } cases[] = {{64, 32.0}, {64, 31.4}, {65, 32.5}, {65, 31.2}, {64, 1.2}, {65, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " f " + std::to_string(c.f));
    std::vector<double> oneSided(c.n / 2 + 1), all(c.n);
    for (int k = 0; k <= c.n / 2; ++k)
      oneSided[k] = 1.0 + 0.1 * k;
    for (int k = 0; k < c.n; ++k)
      all[k] = oneSided[k <= c.n / 2 ? k : c.n - k];
    const Measured m = measureAt(oneSided, c.n, c.f, 3, 1.5);
    const int bin = static_cast<int>(c.f + 0.5);
    double squares = 0.0;
    for (int k = std::max(bin - 3, 0); k <= std::min(bin + 3, c.n - 1); ++k)
      squares += all[k] * all[k];
    EXPECT_EQ(m.peak.Bin, bin);
    EXPECT_EQ(m.peak.Level, kr_db20(all[bin]));
    EXPECT_NEAR(m.integrated.Level, kr_db20(std::sqrt(squares) / 1.5), 1e-12);
    EXPECT_EQ(m.first, std::max(bin - 3, 0));
    EXPECT_EQ(m.last, std::min(bin + 3, c.n - 1));

    std::vector<std::uint8_t> marks(oneSided.size(), 0);
    markBand(marks, 0, 0, kDC);
    const int last = std::min(c.n / 2 + 1, c.n - 1);
    double spur = 0.0;
    for (int k = 1; k <= last; ++k)
      spur += all[k] * all[k];
    EXPECT_NEAR(spurBandNorm(oneSided, c.n, marks, 0, last), std::sqrt(spur), 1e-12);
  }
}

TEST(ToneAnalysisSteps, RefinementNearNyquistReadsTheMirroredSpectrum) {
  // Tones whose kernel reaches one or more bins past n/2, even and odd n.
  // The reference holds all n bins of the same transform and claims a block
  // twice as long, so that it reads them as stored, with no folding.
  const struct {
    int n;
    double tone;
  } cases[] = {{1024, 510.6}, {1024, 511.3}, {1023, 509.4}, {1023, 510.8}};
  for (const auto& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " tone " + std::to_string(c.tone));
    const std::vector<double> block = kr::test::codes(c.n, 16, {{c.tone, 0.7}}, false);
    TFFT::TWindowedDFTResults windowed(c.n);
    kr_windowBlock(block.data(), &windowed, 16, fftwtCos4Term, c.n);
    TFFT::TWindowedDFTResults stored(0);
    stored.DataPoints = 2 * c.n;
    stored.Spectrum.resize(c.n);
    kr_dft(windowed.WindowedBlock(), stored.Spectrum.data(), c.n);
    kr_transformWindowed(&windowed, 16, c.n);
    stored.KernelTaps = windowed.KernelTaps;
    const int peak = static_cast<int>(c.tone + 0.5);
    ASSERT_GT(peak + static_cast<int>(windowed.KernelTaps.size()) / 2, c.n / 2);
    EXPECT_EQ(refineFrequency(windowed, peak, 28, "failed"), refineFrequency(stored, peak, 28, "failed"));
  }
}

// The sampled kernel kept from block to block follows the steps asked for
// and the window: each refinement is the one a fresh spectrum gives.
TEST(ToneAnalysisSteps, RefinementKeepsItsKernelOnlyForTheSameWindowAndSteps) {
  const int n = 4096;
  const std::vector<double> block = kr::test::codes(n, 16, {{300.37, 0.7}}, false);
  TFFT::TWindowedDFTResults kept(n);
  const struct {
    int window;
    int steps;
  } steps[] = {{fftwtCos4Term, 28}, {fftwtCos4Term, 12}, {fftwtCos4Term, 28}, {fftwtHann, 28}, {fftwtCos4Term, 28}};
  for (const auto& step : steps) {
    SCOPED_TRACE("window " + std::to_string(step.window) + " steps " + std::to_string(step.steps));
    TFFT::TWindowedDFTResults fresh(n);
    for (TFFT::TWindowedDFTResults* w : {&kept, &fresh}) {
      kr_windowBlock(block.data(), w, 16, step.window, n);
      kr_transformWindowed(w, 16, n);
    }
    EXPECT_EQ(refineFrequency(kept, 300, step.steps, "failed"), refineFrequency(fresh, 300, step.steps, "failed"));
  }
}

// The first tone's bin as the magnitudes' pass finds it is the one the
// search over the marked bins finds, to the last bit: for long and odd
// blocks, a DC exclusion of none, some or more bins than the spectrum holds,
// a block with no tone (every magnitude 0: bin 0 leads), and a NaN, which
// leaves the bin to the search.
TEST(ToneAnalysisSteps, FirstToneFoundWithTheMagnitudesIsTheOneSearchedFor) {
  const struct {
    int n;
    double tone; // bins; < 0: a block at mid-scale, no tone
    int dcLast;
    bool nan;
  } cases[] = {{1024, 100.3, 0, false}, {1023, 7.6, 3, false}, {262144, 1021.2, 5, false}, {262143, 60000.5, 2, false},
               {1024, -1.0, 4, false},  {16, 3.2, 20, false},  {1024, 100.3, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " tone " + std::to_string(c.tone) + " DC " + std::to_string(c.dcLast));
    std::vector<double> block =
        c.tone < 0 ? std::vector<double>(c.n, 32768.0) : kr::test::codes(c.n, 16, {{c.tone, 0.7}}, false);
    if (c.nan)
      block[c.n / 3] = std::numeric_limits<double>::quiet_NaN();
    TFFT::TWindowedDFTResults windowed(c.n);
    kr_windowBlock(block.data(), &windowed, 16, fftwtCos4Term, c.n);
    kr_transformWindowed(&windowed, 16, c.n, c.dcLast + 1);
    std::vector<std::uint8_t> marks(c.n / 2 + 1, 0);
    markBand(marks, 0, c.dcLast, kDC);
    for (const int parts : {1, 4}) {
      const TExtremum found = largestAboveDC(windowed, nullptr, marks, c.dcLast, parts);
      const TExtremum searched = largestUnmarked(windowed.Magnitude, nullptr, marks, parts);
      EXPECT_EQ(found.Index, searched.Index) << parts << " parts";
      EXPECT_TRUE(found.Value == searched.Value || (std::isnan(found.Value) && std::isnan(searched.Value)))
          << parts << " parts";
    }
    if (c.tone < 0) {
      EXPECT_EQ(largestAboveDC(windowed, nullptr, marks, c.dcLast, 1).Index, 0);
    }
  }
}

} // namespace
