#include "kr5/analysis/TFFT.h"

#include "kr5/analysis/FFTException.h"
#include "kr5/analysis/FFTWindows.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TAveragedDFTResults.h"
#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/analysis/TWindowedDFTResults.h"
#include "kr5/analysis/WindowedSpectrum.h"
#include "platform/dataflow/RealBuffer.h"
#include "tests/support/AnalysisSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace kr::test;

namespace {

constexpr double kIdeal12BitSnr = 6.02 * 12 + 1.76;

struct Engine {
  TFFTStatistics stats;
  TACPRData acpr;
  TFFT fft{&stats, &acpr, 1};
};

// The block's own magnitudes, windowed and transformed apart from any engine.
std::vector<double> magnitudesOf(const std::vector<double>& block, int window) {
  const int n = static_cast<int>(block.size());
  TFFT::TWindowedDFTResults r(n);
  kr_windowedDft(block.data(), &r, 12, window, n);
  return r.Magnitude;
}

struct Case {
  int n;
  double bin;
  int window;
};

// A coherently sampled sine a little below full scale, ideally quantised to
// 12 bits: its noise is the quantisation noise alone.
TEST(EnginePhysics, IdealTwelveBitSineReadsTheQuantisationLimit) {
  const Case cases[] = {{16384, 1021, fftwtBlackmanHarris},
                        {16384, 1021, fftwtCos4Term},
                        {10000, 997, fftwtBlackmanHarris},
                        {10000, 997, fftwtCos4Term}};
  for (const Case& c : cases) {
    Engine e;
    Settings s;
    s.window = c.window;
    analyse(e.fft, codes(c.n, 12, {{c.bin, amplitudeOf(-0.3)}}, true), s);
    SCOPED_TRACE(std::to_string(c.n) + " " + kr_window_caption(c.window));
    EXPECT_NEAR(e.stats.SNR, kIdeal12BitSnr, 0.3);
    EXPECT_NEAR(e.stats.SINAD, kIdeal12BitSnr, 0.3);
    EXPECT_NEAR(e.stats.ENOB, 12.0, 0.05);
    EXPECT_NEAR(e.stats.FundamentalAmplitude, -0.3, 0.01);
    EXPECT_DOUBLE_EQ(e.stats.NoiseFloor, -e.stats.SNR);
    EXPECT_NEAR(e.stats.AverageNoise, e.stats.NoiseFloor - 10.0 * std::log10(c.n / 2.0), 1e-9);
  }
}

TEST(EnginePhysics, PlantedHarmonicsAndTheirDistortion) {
  const double thd = 10.0 * std::log10(1e-7 + 1e-8); // -69.586 dBc
  const Case cases[] = {{16384, 1021, fftwtBlackmanHarris}, {10000, 997, fftwtCos4Term}};
  for (const Case& c : cases) {
    Engine e;
    Settings s;
    s.window = c.window;
    const double a = amplitudeOf(-1.0);
    e.fft.SetdBUnits(dbuDBc);
    analyse(e.fft,
            codes(c.n, 12, {{c.bin, a}, {2 * c.bin, a * amplitudeOf(-70)}, {3 * c.bin, a * amplitudeOf(-80)}}, false),
            s);
    SCOPED_TRACE(std::to_string(c.n));
    EXPECT_NEAR(e.stats.PeakHarmonics[1].Amplitude, -70.0, 0.1);
    EXPECT_NEAR(e.stats.PeakHarmonics[2].Amplitude, -80.0, 0.1);
    EXPECT_NEAR(e.stats.IntegratedHarmonics[1].Amplitude, -70.0, 0.1);
    EXPECT_NEAR(e.stats.IntegratedHarmonics[2].Amplitude, -80.0, 0.1);
    EXPECT_EQ(e.stats.PeakHarmonics[1].Bin, 2 * c.bin);
    EXPECT_NEAR(e.stats.THD, thd, 0.1);
    EXPECT_NEAR(e.stats.PeakSFDR, 70.0, 0.1);
    EXPECT_EQ(e.stats.PeakSFDRBin, 2 * c.bin);
  }
}

TEST(EnginePhysics, AddedNoiseMovesTheSnrByItsPower) {
  // Full-scale sine power over noise power: 10·log10((2048²/2) / σ²).
  for (int n : {16384, 10000}) {
    double snr[2];
    for (int i = 0; i < 2; ++i) {
      const double sigma = i == 0 ? 1.0 : 2.0;
      Engine e;
      analyse(e.fft, codes(n, 12, {{n == 16384 ? 1021.0 : 997.0, 0.5}}, false, sigma, 7), Settings{});
      snr[i] = e.stats.SNR;
      EXPECT_NEAR(snr[i], 10.0 * std::log10(2048.0 * 2048.0 / 2.0 / (sigma * sigma)), 0.2) << n;
    }
    EXPECT_NEAR(snr[0] - snr[1], 20.0 * std::log10(2.0), 0.2) << n;
  }
}

TEST(Engine, FundamentalFrequencyIsTheBinTimesSamplingRateOverN) {
  for (int window : {fftwtRect, fftwtBlackmanHarris}) {
    Engine e;
    Settings s;
    s.window = window;
    s.samplingRate = 1e9;
    analyse(e.fft, codes(4096, 12, {{300, 0.9}}, true), s);
    EXPECT_DOUBLE_EQ(e.fft.GetBinWidth(), 1e9 / 4096);
    EXPECT_DOUBLE_EQ(e.stats.FundamentalBin, 300.0);
    EXPECT_DOUBLE_EQ(e.stats.FundamentalFrequency, 300.0 * 1e9 / 4096);
    EXPECT_DOUBLE_EQ(e.stats.PeakHarmonics[0].Frequency, 300.0 * 1e9 / 4096);
    EXPECT_EQ(e.stats.PeakHarmonics[0].Bin, 300);
  }
}

TEST(Engine, OneUpdateBracketRunsExactlyOneAnalysis) {
  Engine e;
  Settings s;
  s.averageCount = 8;
  e.fft.SetAveraging(true);
  const auto block = codes(2048, 12, {{101, 0.8}}, true);
  analyse(e.fft, block, s);
  EXPECT_EQ(e.fft.GetAveragedResults().AveragesTaken, 1);
  // Every setting changes inside the next bracket; still one analysis.
  s.window = fftwtHann;
  s.harmonics = 5;
  s.dcBins = 4;
  s.fundBins = 6;
  s.harmBins = 3;
  analyse(e.fft, block, s);
  EXPECT_EQ(e.fft.GetAveragedResults().AveragesTaken, 2);
}

TEST(Engine, NothingRunsWhileTheBracketIsOpen) {
  Engine e;
  const auto block = codes(1024, 12, {{51, 0.8}}, true);
  e.fft.BeginUpdate();
  e.fft.BeginUpdate();
  e.fft.Calculate(block.data(), 1024, nullptr, nullptr);
  e.fft.SetWindowType(fftwtHann);
  EXPECT_EQ(e.stats.SNR, 0.0);
  EXPECT_EQ(e.fft.SpectrumBins, 513);
  e.fft.EndUpdate(); // one end closes any number of begins
  EXPECT_GT(e.stats.SNR, 60.0);
  e.fft.SetWindowType(fftwtFlattop); // outside a bracket: at once
  EXPECT_EQ(e.fft.GetWindowedResults().WindowBinCount, 5);
}

TEST(Engine, ABlockWindowedAsItArrivesIsWindowedAgainForAnotherWindowOrWidth) {
  // From the second block of a length on, a block is windowed as it is kept.
  // A window type or sample width set after it must take the kept block
  // again: the figures and the spectrum are those of an engine set up so
  // from the start.
  const auto first = codes(1024, 12, {{51.3, 0.8}}, true);
  const auto second = codes(1024, 12, {{80.6, 0.5}, {161.2, 0.01}}, true);
  const struct {
    int window;
    int bits;
    bool bracket;
  } cases[] = {{fftwtHann, 12, true}, {fftwtHann, 12, false}, {fftwtCos4Term, 13, true}, {fftwtCos4Term, 12, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.window) + " " + std::to_string(c.bits) + (c.bracket ? " in a bracket" : ""));
    Settings s;
    s.window = fftwtCos4Term;
    Engine e;
    analyse(e.fft, first, s);
    if (c.bracket)
      e.fft.BeginUpdate();
    e.fft.Calculate(second.data(), 1024, nullptr, nullptr);
    e.fft.SetBitsPerSample(c.bits);
    e.fft.SetWindowType(c.window);
    if (c.bracket)
      e.fft.EndUpdate();

    Settings t = s;
    t.window = c.window;
    t.bits = c.bits;
    Engine fresh;
    analyse(fresh.fft, second, t);
    EXPECT_EQ(e.stats.SNR, fresh.stats.SNR);
    EXPECT_EQ(e.stats.THD, fresh.stats.THD);
    EXPECT_EQ(e.stats.FundamentalBin, fresh.stats.FundamentalBin);
    ASSERT_EQ(e.fft.SpectrumBins, fresh.fft.SpectrumBins);
    for (int k = 0; k < e.fft.SpectrumBins; ++k)
      ASSERT_EQ(e.fft.DisplaySpectrum[k], fresh.fft.DisplaySpectrum[k]) << "bin " << k;
  }
}

TEST(Engine, KeepsTheBlockSharedUntilLetGo) {
  // The engine holds the caller's block, not a copy of it. Once let go, no
  // setting has anything to be applied to (the windowed block became its
  // spectrum) and the figures stay; the next block is analysed as usual.
  Settings s;
  s.window = fftwtCos4Term;
  Engine e;
  analyse(e.fft, codes(1024, 12, {{51.3, 0.8}}, true), s);
  const kr::RealBuffer block(codes(1024, 12, {{80.6, 0.5}, {161.2, 0.01}}, true));
  e.fft.Calculate(block, nullptr, nullptr);
  EXPECT_TRUE(block.Shared());
  const TFFTStatistics before = e.stats;

  e.fft.ReleaseBlock();
  EXPECT_FALSE(block.Shared());
  e.fft.SetDCExclusionBinCount(40);
  e.fft.SetWindowType(fftwtHann);
  EXPECT_EQ(std::memcmp(&before, &e.stats, sizeof before), 0);

  e.fft.SetDCExclusionBinCount(s.dcBins);
  e.fft.Calculate(block, nullptr, nullptr);
  Settings t = s;
  t.window = fftwtHann;
  Engine fresh;
  analyse(fresh.fft, std::vector<double>(block.Values().begin(), block.Values().end()), t);
  EXPECT_EQ(e.stats.SNR, fresh.stats.SNR);
}

// A kept block of n samples, analysed again after each setting change.
void checkSettingChangedAfterTheAnalysis(int n) {
  const auto earlier = codes(n, 12, {{51.3, 0.8}}, true);
  const auto block = codes(n, 12, {{101.3, 0.8}, {202.6, 0.003}}, false, 0.5);
  const struct {
    const char* name;
    void (*change)(TFFT&, Settings&);
  } cases[] = {
      {"DC bins", [](TFFT& f, Settings& s) { f.SetDCExclusionBinCount(s.dcBins = 20); }},
      {"fundamental bins", [](TFFT& f, Settings& s) { f.SetFundamentalExclusionBinCount(s.fundBins = 6); }},
      {"harmonics", [](TFFT& f, Settings& s) { f.SetHarmonicCount(s.harmonics = 10); }},
      {"window", [](TFFT& f, Settings& s) { f.SetWindowType(s.window = fftwtBlackmanHarris); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s;
    Engine e;
    analyse(e.fft, earlier, s);
    analyse(e.fft, block, s);
    c.change(e.fft, s);
    e.fft.SetHarmonicExclusionBinCount(s.harmBins = 5);
    Engine fresh;
    analyse(fresh.fft, block, s);
    EXPECT_EQ(differingFigure(fresh.stats, e.stats), "");
    ASSERT_EQ(e.fft.SpectrumBins, fresh.fft.SpectrumBins);
    EXPECT_EQ(std::vector<double>(e.fft.DisplaySpectrum, e.fft.DisplaySpectrum + e.fft.SpectrumBins),
              std::vector<double>(fresh.fft.DisplaySpectrum, fresh.fft.DisplaySpectrum + fresh.fft.SpectrumBins));
  }
}

TEST(Engine, ASettingChangedAfterTheAnalysisWindowsTheKeptBlockAgain) {
  // Every analysis after the block's first windows it again (from the
  // in-place length up the transform has taken the windowed block's place):
  // each change, and a second one after it, reads as an engine set up so from
  // the start. The block is the second of its length, windowed as it arrived.
  for (const int n : {2048, TFFT::TWindowedDFTResults::kInPlaceFrom}) {
    SCOPED_TRACE(n);
    checkSettingChangedAfterTheAnalysis(n);
  }
}

// Two's-complement samples handed over with the move that makes their codes
// read, figure for figure and level for level, as their codes converted into
// a block of their own: as they arrive, windowed by the caller as it read
// them, and analysed again after a setting change. Samples beyond full scale
// are capped as the conversion caps them.
TEST(Engine, SamplesMovedAsTheyAreReadReadAsTheirConvertedCodes) {
  for (const int n : {2048, TFFT::TWindowedDFTResults::kInPlaceFrom}) {
    std::vector<double> samples = codes(n, 12, {{101.3, 0.8}, {202.6, 0.003}}, true);
    for (double& v : samples)
      v -= 2048.0;
    samples[7] = 3000.0;
    const kr::CappedOffset lift{2048.0, 4095.0, nullptr};
    std::vector<double> converted(samples.size());
    kr::vecOffsetCapped(samples.data(), lift.offset, lift.ceiling, converted.data(), n);
    const kr::RealBuffer raw(samples);
    for (const bool windowedByCaller : {false, true}) {
      SCOPED_TRACE(testing::Message() << n << (windowedByCaller ? ", windowed as it was read" : ""));
      const Settings s;
      Engine want;
      analyse(want.fft, converted, s);
      analyse(want.fft, converted, s);
      Engine e;
      analyse(e.fft, converted, s);
      TFFT::BlockCodes blockCodes;
      blockCodes.Lift = lift;
      if (windowedByCaller) {
        const std::optional<kr::WindowTarget> target = e.fft.ArrivalWindow(n, s.window, s.bits);
        ASSERT_TRUE(target);
        blockCodes.Codes = kr::vecWindowCodes(samples.data(), &lift, *target, n).codes;
        blockCodes.WindowedType = s.window;
        blockCodes.WindowedBits = s.bits;
      }
      e.fft.BeginUpdate();
      e.fft.Calculate(raw, nullptr, nullptr, &blockCodes);
      e.fft.EndUpdate();
      const auto expectSame = [&] {
        EXPECT_EQ(differingFigure(want.stats, e.stats), "");
        ASSERT_EQ(e.fft.SpectrumBins, want.fft.SpectrumBins);
        for (int k = 0; k < e.fft.SpectrumBins; ++k)
          ASSERT_EQ(std::memcmp(&e.fft.DisplaySpectrum[k], &want.fft.DisplaySpectrum[k], sizeof(double)), 0) << k;
      };
      expectSame();
      e.fft.SetWindowType(fftwtBlackmanHarris);
      want.fft.SetWindowType(fftwtBlackmanHarris);
      expectSame();
    }
  }
}

TEST(Engine, WorkArraysLetGoAreMadeAgainForTheNextBlock) {
  // While no block comes the engine holds no spectrum; the next block reads
  // as it would have, and a refused one still leaves a spectrum to show.
  Settings s;
  s.window = fftwtCos4Term;
  const std::vector<double> block = codes(2048, 12, {{101.3, 0.8}, {202.6, 0.002}}, true);
  Engine e;
  analyse(e.fft, block, s);
  const TFFTStatistics before = e.stats;
  const std::vector<double> spectrum(e.fft.DisplaySpectrum, e.fft.DisplaySpectrum + e.fft.SpectrumBins);

  e.fft.ReleaseBlock();
  e.fft.ReleaseWorkArrays();
  EXPECT_EQ(e.fft.SpectrumBins, 0);
  EXPECT_EQ(e.fft.DisplaySpectrum, nullptr);
  EXPECT_EQ(e.fft.GetWindowedResults().Windowed.capacity(), 0u);
  EXPECT_EQ(e.fft.GetWindowedResults().Spectrum.capacity(), 0u);
  EXPECT_EQ(e.fft.GetWindowedResults().Magnitude.capacity(), 0u);
  e.fft.SetDCExclusionBinCount(40); // nothing left to analyse again
  EXPECT_EQ(std::memcmp(&before, &e.stats, sizeof before), 0);
  EXPECT_EQ(e.fft.DisplaySpectrum, nullptr);
  e.fft.SetDCExclusionBinCount(s.dcBins);

  analyse(e.fft, block, s);
  EXPECT_EQ(std::memcmp(&before, &e.stats, sizeof before), 0);
  ASSERT_EQ(e.fft.SpectrumBins, 1025);
  EXPECT_EQ(std::vector<double>(e.fft.DisplaySpectrum, e.fft.DisplaySpectrum + e.fft.SpectrumBins), spectrum);

  e.fft.ReleaseWorkArrays();
  EXPECT_THROW(analyse(e.fft, std::vector<double>(2048, 0.0), s), FFTException);
  ASSERT_NE(e.fft.DisplaySpectrum, nullptr);
  EXPECT_EQ(e.fft.DisplaySpectrum, e.acpr.Magnitude.data());
  EXPECT_EQ(e.acpr.Magnitude.size(), static_cast<std::size_t>(e.fft.SpectrumBins));
}

TEST(Engine, HarmonicCountAboveFifteenIsRefused) {
  Engine e;
  EXPECT_NO_THROW(e.fft.SetHarmonicCount(15));
  try {
    e.fft.SetHarmonicCount(16);
    FAIL();
  } catch (const Exception& ex) {
    EXPECT_STREQ(ex.what(), "Specified harmonic count (16) greater than maximum (15)!");
  }
  EXPECT_EQ(e.fft.GetHarmonicCount(), 15);
}

TEST(Engine, DbcMovesEveryLevelByTheFundamentalAndBack) {
  Engine e;
  const double a = amplitudeOf(-1.0);
  analyse(e.fft, codes(8192, 12, {{333, a}, {666, a * amplitudeOf(-79)}, {999, a * amplitudeOf(-85)}}, false, 0.3, 3),
          Settings{});
  const TFFTStatistics dbfs = e.stats;
  const double f = dbfs.FundamentalAmplitude;
  ASSERT_NEAR(f, -1.0, 0.01);
  ASSERT_NEAR(dbfs.PeakHarmonics[1].Amplitude, -80.0, 1.0);

  e.fft.SetdBUnits(dbuDBc);
  EXPECT_DOUBLE_EQ(e.stats.SNR, dbfs.SNR + f);                                               // SNR 70 dBFS reads 69 dBc
  EXPECT_DOUBLE_EQ(e.stats.PeakHarmonics[1].Amplitude, dbfs.PeakHarmonics[1].Amplitude - f); // -80 → -79
  EXPECT_DOUBLE_EQ(e.stats.IntegratedHarmonics[16].Amplitude, dbfs.IntegratedHarmonics[16].Amplitude - f);
  EXPECT_DOUBLE_EQ(e.stats.THD, dbfs.THD - f);
  EXPECT_DOUBLE_EQ(e.stats.SINAD, dbfs.SINAD + f);
  EXPECT_DOUBLE_EQ(e.stats.PeakSFDR, dbfs.PeakSFDR + f);
  EXPECT_DOUBLE_EQ(e.stats.ENOB, (e.stats.SINAD - 1.76) / 6.02);
  EXPECT_EQ(e.stats.PeakHarmonics[0].Amplitude, f);
  EXPECT_EQ(e.stats.NoiseFloor, dbfs.NoiseFloor);
  EXPECT_EQ(e.stats.FundamentalAmplitude, f);

  e.fft.SetdBUnits(dbuDBc); // the same unit changes nothing
  EXPECT_DOUBLE_EQ(e.stats.SNR, dbfs.SNR + f);
  e.fft.SetdBUnits(dbuDBFS);
  EXPECT_NEAR(e.stats.SNR, dbfs.SNR, 1e-12);
  EXPECT_NEAR(e.stats.PeakHarmonics[1].Amplitude, dbfs.PeakHarmonics[1].Amplitude, 1e-12);
  EXPECT_NEAR(e.stats.ENOB, dbfs.ENOB, 1e-12);
}

TEST(Engine, NewBlockInDbcIsReportedInDbc) {
  Engine ref;
  const auto block = codes(4096, 12, {{211, amplitudeOf(-2.0)}}, false, 0.5, 5);
  analyse(ref.fft, block, Settings{});
  Engine e;
  e.fft.SetdBUnits(dbuDBc); // before any block: only recorded
  analyse(e.fft, block, Settings{});
  EXPECT_EQ(e.fft.GetdBUnits(), dbuDBc);
  EXPECT_NEAR(e.stats.SNR, ref.stats.SNR + ref.stats.FundamentalAmplitude, 1e-9);
  EXPECT_NEAR(e.stats.ENOB, (e.stats.SINAD - 1.76) / 6.02, 1e-12);
}

TEST(Engine, FailedAnalysisLeavesTheStatisticsUntouched) {
  Engine e;
  Settings s;
  s.twoTone = 1;
  analyse(e.fft, codes(4096, 12, {{300, 0.5}, {340, 0.5}}, false, 0.5), s);
  TFFTStatistics before = e.stats;
  const double* display = e.fft.DisplaySpectrum;
  const std::vector<double> bogus(4096, 0.0);
  EXPECT_THROW(analyse(e.fft, bogus, s), FFTException);
  EXPECT_EQ(std::memcmp(&before, &e.stats, sizeof before), 0);
  EXPECT_EQ(e.fft.DisplaySpectrum, display);
  // A refused setting fails the same way.
  s.harmBins = 51;
  EXPECT_THROW(analyse(e.fft, codes(4096, 12, {{300, 0.9}, {340, 0.1}}, false, 0.5), s), FFTException);
  EXPECT_EQ(std::memcmp(&before, &e.stats, sizeof before), 0);
}

TEST(Engine, RejectedBlockNeverEntersTheAverage) {
  Engine e;
  Settings s;
  s.averageCount = 4;
  e.fft.SetAveraging(true);
  analyse(e.fft, codes(2048, 12, {{101, 0.8}}, true), s);
  const std::vector<double> average = e.fft.GetAveragedResults().AverageMagnitude;
  auto overRange = codes(2048, 12, {{101, 0.8}}, true);
  overRange[5] = 4096.0;
  try {
    analyse(e.fft, overRange, s);
    FAIL();
  } catch (const FFTException& ex) {
    EXPECT_STREQ(ex.what(), "kr_analyzeTimeData: number of bits is too small");
  }
  EXPECT_EQ(e.fft.GetAveragedResults().AveragesTaken, 1);
  EXPECT_EQ(e.fft.GetAveragedResults().AverageMagnitude, average);
}

TEST(Engine, AveragingPlotsTheAverageOnlyWithMoreThanOneSpectrum) {
  Engine e;
  Settings s;
  s.averageCount = 1;
  e.fft.SetAveraging(true);
  analyse(e.fft, codes(1024, 12, {{51, 0.8}}, true), s);
  EXPECT_EQ(e.fft.DisplaySpectrum, e.acpr.Magnitude.data());
  EXPECT_EQ(e.fft.GetAveragedResults().AveragesTaken, 0);
  s.averageCount = 3;
  analyse(e.fft, codes(1024, 12, {{51, 0.8}}, true), s);
  EXPECT_EQ(e.fft.DisplaySpectrum, e.fft.GetAveragedResults().AverageMagnitude.data());
  // Switching on again restarts the average and never leaves the display
  // pointing at the average it freed.
  e.fft.BeginUpdate();
  e.fft.SetAveraging(true);
  EXPECT_EQ(e.fft.DisplaySpectrum, e.fft.GetWindowedResults().Magnitude.data());
  e.fft.EndUpdate();
  EXPECT_EQ(e.fft.GetAveragedResults().AveragesTaken, 1);
}

TEST(Engine, SwitchingAveragingOffMovesTheDisplayOffTheAverage) {
  // The average is freed with averaging off, even inside an update bracket,
  // where the display must not be left pointing at it.
  Engine e;
  Settings s;
  s.averageCount = 3;
  e.fft.SetAveraging(true);
  const auto block = codes(1024, 12, {{51, 0.8}}, true);
  analyse(e.fft, block, s);
  ASSERT_EQ(e.fft.DisplaySpectrum, e.fft.GetAveragedResults().AverageMagnitude.data());
  const std::vector<double> single = e.acpr.Magnitude;
  e.fft.BeginUpdate();
  e.fft.SetAveraging(false);
  EXPECT_EQ(e.fft.DisplaySpectrum, e.fft.GetWindowedResults().Magnitude.data());
  e.fft.EndUpdate();
  EXPECT_EQ(std::vector<double>(e.fft.DisplaySpectrum, e.fft.DisplaySpectrum + e.fft.SpectrumBins), single);
}

TEST(Engine, OddBlockLengthMirrorsTheWeights) {
  Engine e;
  Settings s;
  s.window = fftwtRect;
  s.dcBins = 0;
  s.fundBins = 0;
  s.harmBins = 0;
  s.harmonics = 1;
  const int n = 9; // masks cover bins 0 … 3, SpectrumBins = 5
  const std::uint8_t exclusion[4] = {0, 1, 0, 2};
  const std::uint8_t inclusion[4] = {1, 0, 1, 1};
  analyse(e.fft, codes(n, 12, {{2, 0.5}}, true), s, exclusion, inclusion);
  EXPECT_EQ(e.fft.SpectrumBins, 5);
  const auto& ex = e.fft.GetExclusionWeights();
  const auto& in = e.fft.GetInclusionWeights();
  // One weight a one-sided bin; the last takes its neighbour's.
  EXPECT_EQ(ex, (std::vector<double>{1, 0, 1, 1, 1})); // byte 2 marks nothing
  EXPECT_EQ(in, (std::vector<double>{1, 0, 1, 1, 1}));
}

TEST(Engine, SharedAcprMagnitudeFollowsTheEngineThatAnalysedLast) {
  const auto shorter = codes(1024, 12, {{51, 0.8}}, true);
  const auto longer = codes(4096, 12, {{51, 0.8}}, true);
  TFFTStatistics stats1, stats2;
  TACPRData acpr;
  TFFT first(&stats1, &acpr, 1);
  TFFT second(&stats2, &acpr, 2);
  analyse(first, shorter, Settings{});
  EXPECT_EQ(acpr.Magnitude, magnitudesOf(shorter, Settings{}.window));
  analyse(second, longer, Settings{});
  EXPECT_EQ(acpr.DataPoints, 4096);
  EXPECT_EQ(acpr.Magnitude, magnitudesOf(longer, Settings{}.window));
  EXPECT_EQ(acpr.NoiseBandwidthRoot, second.GetWindowedResults().NoiseBandwidthRoot);
  first.SetWindowType(fftwtHann); // recalculates the shorter block
  EXPECT_EQ(acpr.DataPoints, 1024);
  EXPECT_EQ(acpr.Magnitude, magnitudesOf(shorter, fftwtHann));
}

TEST(Engine, EmptyBlockRunsNoAnalysis) {
  Engine e;
  const std::uint8_t mask[1] = {1};
  e.fft.Calculate(nullptr, 0, mask, mask); // an empty mask of an empty block
  EXPECT_EQ(e.fft.SpectrumBins, 0);
  EXPECT_EQ(e.fft.GetDataPoints(), 0);
  EXPECT_EQ(e.stats.SNR, 0.0);
  e.fft.SetdBUnits(dbuDBc);
  EXPECT_EQ(e.fft.GetdBUnits(), dbuDBc);
}

TEST(Engine, EmptyBlockAfterABlockLeavesNothingToPlot) {
  // The channel plots SpectrumBins values of DisplaySpectrum after every
  // block; an empty block frees the old spectrum, so there must be none.
  Engine e;
  analyse(e.fft, codes(1024, 12, {{51, 0.8}}, true), Settings{});
  ASSERT_EQ(e.fft.SpectrumBins, 513);
  e.fft.Calculate(nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(e.fft.SpectrumBins, 0);
  EXPECT_EQ(e.fft.GetWindowedResults().Magnitude.size(), 0u);
}

TEST(Engine, SuggestedExclusionCounts) {
  Engine e;
  EXPECT_EQ(e.fft.GetSuggestedFundExclBinCount(fftwtCos11Term), 11);
  EXPECT_EQ(e.fft.GetSuggestedHarmExclBinCount(fftwtHann), 2);
  EXPECT_EQ(e.fft.GetSuggestedDCExclBinCount(fftwtRect), 0);
  EXPECT_EQ(e.stats.SuggestedFundExclBinCount, 11);
  EXPECT_EQ(e.stats.SuggestedHarmExclBinCount, 2);
  analyse(e.fft, codes(1024, 12, {{51, 0.8}}, true), Settings{});
  EXPECT_EQ(e.stats.SuggestedDCExclBinCount, 4);
  EXPECT_EQ(e.stats.SuggestedFundExclBinCount, 4);
}

TEST(Engine, OneToneLeavesTheSecondToneEmpty) {
  Engine e;
  e.stats.PeakHarmonics2[3].Amplitude = 5.0;
  e.stats.Tone2Bin = 7.0;
  analyse(e.fft, codes(1024, 12, {{51, 0.8}}, true), Settings{});
  EXPECT_EQ(e.stats.Tone2Bin, 0.0);
  EXPECT_EQ(e.stats.Tone2Frequency, 0.0);
  for (int entry : {0, 3, 7, 16})
    EXPECT_EQ(e.stats.PeakHarmonics2[entry].Amplitude, 0.0) << entry;
  EXPECT_FALSE(e.stats.FundPowersSpread);
}

TEST(Engine, TwoToneFillsBothTonesAndTheProducts) {
  Engine e;
  Settings s;
  s.twoTone = 1;
  s.samplingRate = 1e9;
  const double a = amplitudeOf(-7.0);
  e.fft.SetdBUnits(dbuDBc);
  analyse(e.fft, codes(4096, 12, {{300, a}, {340, a * amplitudeOf(-3)}, {260, a * amplitudeOf(-70)}}, false), s);
  const double width = 1e9 / 4096;
  EXPECT_DOUBLE_EQ(e.stats.FundamentalBin, 300.0);
  EXPECT_DOUBLE_EQ(e.stats.Tone2Bin, 340.0);
  EXPECT_DOUBLE_EQ(e.stats.Tone2Frequency, 340.0 * width);
  EXPECT_NEAR(e.stats.FundamentalAmplitude, -7.0, 0.01); // tone levels stay in dBFS
  EXPECT_NEAR(e.stats.Tone2Amplitude, -10.0, 0.01);
  EXPECT_EQ(e.stats.PeakHarmonics2[0].Bin, 340);
  EXPECT_EQ(e.stats.PeakHarmonics2[1].Bin, 680);
  EXPECT_EQ(e.stats.PeakIMD[1][2].Bin, 260.0); // |2f1 − f2|
  EXPECT_DOUBLE_EQ(e.stats.PeakIMD[1][2].Frequency, 260.0 * width);
  EXPECT_NEAR(e.stats.IntegratedIMD[1][2].Amplitude, -70.0, 0.05); // dBc of tone 1
  EXPECT_FALSE(e.stats.FundPowersSpread);

  // Back in dBFS the products move by tone 1's level, tone 2's harmonics by
  // tone 2's own.
  const TFFTStatistics dbc = e.stats;
  e.fft.SetdBUnits(dbuDBFS);
  EXPECT_DOUBLE_EQ(e.stats.IntegratedIMD[1][2].Amplitude, dbc.IntegratedIMD[1][2].Amplitude + dbc.FundamentalAmplitude);
  EXPECT_DOUBLE_EQ(e.stats.PeakIMD[0][1].Amplitude, dbc.PeakIMD[0][1].Amplitude + dbc.FundamentalAmplitude);
  EXPECT_DOUBLE_EQ(e.stats.PeakHarmonics2[1].Amplitude, dbc.PeakHarmonics2[1].Amplitude + dbc.Tone2Amplitude);
  EXPECT_DOUBLE_EQ(e.stats.IntegratedHarmonics2[16].Amplitude,
                   dbc.IntegratedHarmonics2[16].Amplitude + dbc.Tone2Amplitude);
  EXPECT_EQ(e.stats.PeakHarmonics2[0].Amplitude, dbc.Tone2Amplitude);
}

TEST(Engine, Texts) {
  EXPECT_EQ(TFFT::GetdBUnitsText(0), "dBc");
  EXPECT_EQ(TFFT::GetdBUnitsText(1), "dBFS");
  EXPECT_EQ(TFFT::GetdBUnitsText(2), "Unknown Units");
  EXPECT_EQ(TFFT::GetWindowTypeText(11), "fftwtCos11Term");
  EXPECT_EQ(TFFT::GetWindowTypeText(12), "Unknown");
  EXPECT_EQ(TFFT::GetAverageTypeText(1), "atFastAverage");
  EXPECT_EQ(TFFT::GetAverageTypeText(-1), "Unknown Type");
}

} // namespace
