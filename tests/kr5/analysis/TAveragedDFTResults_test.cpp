/*
 * Feeds small made-up spectra to the averaging class and compares the result with averages worked
 * out by hand. Both averaging types give the plain RMS until the set count is reached; after that
 * one drops the oldest spectrum while the other blends each new one into the running value.
 * Clearing and an unknown type are covered too.
 */
#include "kr5/analysis/TAveragedDFTResults.h"

#include "kr5/analysis/FFTException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Three values for three data points, of which the average keeps 3 / 2 + 1 = 2 bins; bin 1 is
// twice bin 0, so mixed-up bins show.
std::vector<double> spectrum(double level) { return {level, 2.0 * level, 0.0}; }

double rms(std::initializer_list<double> values) {
  double sum = 0.0;
  for (double v : values)
    sum += v * v;
  return std::sqrt(sum / values.size());
}

TEST(TrueAverage, RmsOfTheSpectraSoFarThenOfTheLastCount) {
  TFFT::TAveragedDFTResults avg(atTrueAverage, 4, 3);
  for (double level : {1.0, 2.0})
    avg.addToAverage(spectrum(level).data());
  EXPECT_EQ(avg.AveragesTaken, 2);
  EXPECT_DOUBLE_EQ(avg.AverageMagnitude[0], rms({1.0, 2.0}));
  EXPECT_DOUBLE_EQ(avg.AverageMagnitude[1], rms({2.0, 4.0}));
  for (double level : {3.0, 4.0, 5.0, 6.0})
    avg.addToAverage(spectrum(level).data());
  EXPECT_EQ(avg.AveragesTaken, 4);
  // Six spectra with a count of 4: levels 1 and 2 have dropped out, leaving sqrt((9 + 16 + 25 +
  // 36) / 4), about 4.637.
  EXPECT_DOUBLE_EQ(avg.AverageMagnitude[0], rms({3.0, 4.0, 5.0, 6.0}));
  ASSERT_EQ(avg.AverageMagnitude.size(), 2u); // the one-sided bins of 3
  EXPECT_DOUBLE_EQ(kr::spectrumLevel(avg.AverageMagnitude[0], avg.Levels),
                   20.0 * std::log10(rms({3.0, 4.0, 5.0, 6.0}) + 2.2204e-16));
  EXPECT_DOUBLE_EQ(kr::spectrumLevel(avg.AverageMagnitude[1], avg.Levels),
                   20.0 * std::log10(rms({6.0, 8.0, 10.0, 12.0}) + 2.2204e-16));
}

TEST(FastAverage, FirstSpectrumUnchangedFifthFollowsTheRunningRms) {
  TFFT::TAveragedDFTResults avg(atFastAverage, 4, 3);
  avg.addToAverage(spectrum(3.0).data());
  EXPECT_DOUBLE_EQ(avg.AverageMagnitude[0], 3.0);
  for (double level : {1.0, 4.0, 2.0})
    avg.addToAverage(spectrum(level).data());
  const double a = rms({3.0, 1.0, 4.0, 2.0}); // exact RMS until the count is reached
  EXPECT_NEAR(avg.AverageMagnitude[0], a, 1e-12);
  avg.addToAverage(spectrum(5.0).data());
  // The old mean square keeps three quarters of its weight: a² is 7.5, so (22.5 + 25) / 4 =
  // 11.875. Dropping the oldest spectrum instead would give 11.5.
  EXPECT_NEAR(avg.AverageMagnitude[0], std::sqrt((3.0 * a * a + 25.0) / 4.0), 1e-12);
  EXPECT_EQ(avg.AveragesTaken, 4);
}

TEST(Averaging, ClearRestartsFromNothing) {
  for (int type : {atTrueAverage, atFastAverage}) {
    TFFT::TAveragedDFTResults avg(type, 3, 3);
    EXPECT_EQ(avg.AverageMagnitude, (std::vector<double>(2, 0.0)));
    avg.addToAverage(spectrum(1.0).data());
    avg.addToAverage(spectrum(1.0).data());
    avg.clearAverage();
    EXPECT_EQ(avg.AveragesTaken, 0);
    EXPECT_EQ(avg.AverageMagnitude, (std::vector<double>(2, 0.0)));
    avg.addToAverage(spectrum(2.0).data());
    // Bin 1 of level 2 is 4; had the two earlier spectra survived the clear, it would read sqrt((4
    // + 4 + 16) / 3), about 2.83.
    EXPECT_DOUBLE_EQ(avg.AverageMagnitude[1], 4.0) << type;
  }
}

TEST(Averaging, UnknownTypeIsRefusedWithoutChangingTheAverage) {
  // Type 2 passes the constructor and is refused only when a spectrum is added.
  TFFT::TAveragedDFTResults avg(2, 4, 3);
  try {
    avg.addToAverage(spectrum(1.0).data());
    FAIL();
  } catch (const FFTException& e) {
    EXPECT_STREQ(e.what(), "addToBuffer: Invalid Averaging Type");
  }
  EXPECT_EQ(avg.AverageMagnitude, (std::vector<double>(2, 0.0)));
}

} // namespace
