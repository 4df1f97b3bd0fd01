#include "kr5/analysis/CodeHistogramINLDNL.h"
#include "kr5/analysis/TINLDNLStatistics.h"
#include "tests/support/LogCapture.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace {

// Code histogram that an ideal sine of the given amplitude and centre (in
// LSB, mid-scale = 0) produces on a converter of the given code widths: the
// share of code k is the sine's probability of lying between the code's two
// transition levels. Codes beyond either end collect the clipped tails.
std::vector<double> sineHistogram(int bits, double amplitude, double centre, const std::map<int, double>& widths = {}) {
  const int n = 1 << bits;
  auto below = [&](double level) {
    const double x = std::clamp((level - centre) / amplitude, -1.0, 1.0);
    return 0.5 + std::asin(x) / std::numbers::pi;
  };
  std::vector<double> histogram(static_cast<std::size_t>(n));
  double transition = 1.0 - n / 2; // upper transition of code 0
  double previous = 0.0;
  for (int k = 0; k < n; ++k) {
    if (k > 0) {
      const auto w = widths.find(k);
      transition += w == widths.end() ? 1.0 : w->second;
    }
    const double upTo = k == n - 1 ? 1.0 : below(transition);
    histogram[static_cast<std::size_t>(k)] = (upTo - previous) * 1e7;
    previous = upTo;
  }
  return histogram;
}

double valueAtCode(const std::vector<double>& curve, const TINLDNLStatistics& s, int code) {
  return curve.at(static_cast<std::size_t>(code - s.FirstCurveCode));
}

TEST(CalculateINLDNL, IdealSineReadsZeroLinearityError) {
  for (const double amplitude : {2000.3, 2047.5, 2100.0}) { // inside, to the ends, overdriven
    SCOPED_TRACE(amplitude);
    const auto histogram = sineHistogram(12, amplitude, 0.4);
    for (const int type : {4, 5}) {
      std::vector<double> curve;
      TINLDNLStatistics s;
      EXPECT_TRUE(CalculateINLDNL(histogram, curve, s, 12, type));
      ASSERT_EQ(static_cast<int>(curve.size()), s.UpperPeakCode - s.LowerPeakCode - 1);
      EXPECT_EQ(s.FirstCurveCode, s.LowerPeakCode + 1);
      for (const double v : curve)
        ASSERT_NEAR(v, 0.0, 1e-9);
      EXPECT_NEAR(s.MinValue, 0.0, 1e-9);
      EXPECT_NEAR(s.MaxValue, 0.0, 1e-9);
      EXPECT_EQ(s.MissingCodeCount, 0);
      EXPECT_NEAR(s.SampleCount, 1e7, 1e-3);
    }
  }
}

TEST(CalculateINLDNL, PlantedCodeWidthsAreReportedAtTheirCodes) {
  const std::map<int, double> widths{{1000, 1.5}, {3000, 0.5}};
  std::map<double, std::vector<double>> dnlByAmplitude, inlByAmplitude;
  for (const double amplitude : {2030.0, 2060.0}) { // just inside, slightly overdriven
    SCOPED_TRACE(amplitude);
    const auto histogram = sineHistogram(12, amplitude, 0.0, widths);
    std::vector<double> dnl, inl;
    TINLDNLStatistics sd, si;
    ASSERT_TRUE(CalculateINLDNL(histogram, dnl, sd, 12, 5));
    ASSERT_TRUE(CalculateINLDNL(histogram, inl, si, 12, 4));

    EXPECT_NEAR(valueAtCode(dnl, sd, 1000), 0.5, 0.01);
    EXPECT_NEAR(valueAtCode(dnl, sd, 3000), -0.5, 0.01);
    EXPECT_NEAR(valueAtCode(dnl, sd, 999), 0.0, 0.01);
    EXPECT_NEAR(valueAtCode(dnl, sd, 1001), 0.0, 0.01);
    EXPECT_NEAR(sd.MaxValue, 0.5, 0.01);
    EXPECT_NEAR(sd.MinValue, -0.5, 0.01);

    // INL at a code's upper transition: the wide code lifts every level up
    // to the narrow one.
    EXPECT_NEAR(valueAtCode(inl, si, 999), 0.0, 0.01);
    EXPECT_NEAR(valueAtCode(inl, si, 1000), 0.5, 0.01);
    EXPECT_NEAR(valueAtCode(inl, si, 2999), 0.5, 0.01);
    EXPECT_NEAR(valueAtCode(inl, si, 3000), 0.0, 0.01);

    // The overdriven sine clips into the end codes and still measures the
    // codes between them the same way.
    if (amplitude > 2048) {
      EXPECT_EQ(sd.LowerPeakCode, 0);
      EXPECT_EQ(sd.UpperPeakCode, 4095);
    }
    for (int code = 100; code < 4000; ++code) {
      dnlByAmplitude[amplitude].push_back(valueAtCode(dnl, sd, code));
      inlByAmplitude[amplitude].push_back(valueAtCode(inl, si, code));
    }
  }
  for (std::size_t i = 0; i < dnlByAmplitude[2030.0].size(); ++i) {
    ASSERT_NEAR(dnlByAmplitude[2030.0][i], dnlByAmplitude[2060.0][i], 1e-6);
    ASSERT_NEAR(inlByAmplitude[2030.0][i], inlByAmplitude[2060.0][i], 1e-6);
  }
}

TEST(CalculateINLDNL, StatisticsOfTheCodeRange) {
  // A sine that just reaches both ends peaks in codes 0 and 4095.
  auto histogram = sineHistogram(12, 2048.0, 0.0);
  std::vector<double> curve;
  TINLDNLStatistics s;
  CalculateINLDNL(histogram, curve, s, 12, 4);
  EXPECT_NEAR(s.MidScaleOffset, 0.5, 1e-6); // a centred sine's mean code is 2047.5

  histogram[2000] = 0.0; // one missing code
  CalculateINLDNL(histogram, curve, s, 12, 4);
  EXPECT_EQ(s.LowerPeakCode, 0);
  EXPECT_EQ(s.UpperPeakCode, 4095);
  EXPECT_NEAR(s.CodeRangedBFS, 20.0 * std::log10(4095.0 / 4096.0), 1e-12);
  EXPECT_EQ(s.MissingCodeCount, 1);
}

TEST(CalculateINLDNL, TooFewCodesReturnsFalseButFillsEverything) {
  std::vector<double> histogram(4096, 0.0);
  for (int code = 2040; code <= 2055; ++code)
    histogram[static_cast<std::size_t>(code)] = 100.0 + code % 3;
  for (const int type : {4, 5}) {
    std::vector<double> curve;
    TINLDNLStatistics s;
    EXPECT_FALSE(CalculateINLDNL(histogram, curve, s, 12, type));
    EXPECT_LT(s.LowerPeakCode, 2048);
    EXPECT_GE(s.UpperPeakCode, 2048);
    EXPECT_EQ(static_cast<int>(curve.size()), s.UpperPeakCode - s.LowerPeakCode - 1);
    EXPECT_NEAR(s.SampleCount, 16 * 100 + 15, 1e-9);
  }
}

TEST(CalculateINLDNL, EmptyOrSingleCodeHistogramGivesFalseAndFiniteOutputs) {
  std::vector<double> empty(1024, 0.0);
  std::vector<double> single(1024, 0.0);
  single[300] = 5000.0;
  std::vector<double> none; // a histogram not built yet
  for (const auto* histogram : {&empty, &single, &none}) {
    for (const int type : {4, 5}) {
      std::vector<double> curve{1.0, 2.0};
      TINLDNLStatistics s;
      EXPECT_FALSE(CalculateINLDNL(*histogram, curve, s, 10, type));
      for (const double v : curve)
        ASSERT_TRUE(std::isfinite(v));
      for (const double v : {s.CodeRangedBFS, s.MidScaleOffset, s.SampleCount, s.MinValue, s.MaxValue})
        EXPECT_TRUE(std::isfinite(v));
    }
  }
}

TEST(CodeHistogram, PeaksAndOccupiedCodes) {
  // The upper half empty: its peak is the first code of the half; equal
  // largest entries: the lower code wins.
  std::vector<double> histogram(64, 0.0);
  histogram[5] = 7.0;
  histogram[9] = 7.0;
  histogram[20] = 3.0;
  double p[64];
  double total = 0.0;
  EXPECT_NEAR(GetHistogramMeanCode(histogram, p, &total, 6), 32.0 - (5 * 7 + 9 * 7 + 20 * 3) / 17.0, 1e-12);
  EXPECT_EQ(total, 17.0);
  EXPECT_EQ(GetMaxBin(p, 32), 5);
  EXPECT_EQ(GetMaxBin(p + 32, 32), 0);
  EXPECT_EQ(GetFirstNonZeroBin(histogram), 5);
  EXPECT_EQ(GetLastNonZeroBin(histogram), 20);

  const std::vector<double> empty(64, 0.0);
  EXPECT_EQ(GetFirstNonZeroBin(empty), 0);
  EXPECT_EQ(GetLastNonZeroBin(empty), 63);
  EXPECT_EQ(GetMaxBin(empty.data(), 64), 0);
  EXPECT_EQ(GetHistogramMeanCode(empty, p, &total, 6), 32.0);
  EXPECT_EQ(total, 0.0);
}

TEST(CheckCodeRange, CountsTruncatedCodesAndLogsTheRest) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  kr::test::LogCapture log;
  FormCodeSite->SetAlwaysLogErrors(false); // the default logger writes whatever the switches say
  std::vector<double> histogram(3, 9.0);
  CheckCodeRange({-0.7, 0.0, 4095.9, 4096.0, -1.0, 12.5, 12.0, NAN}, histogram, 12);
  EXPECT_EQ(log.count(QStringLiteral("InValue (4,096) out of range 0 to 4,095")), 1);
  EXPECT_EQ(log.count(QStringLiteral("InValue (-1) out of range 0 to 4,095")), 1);
  EXPECT_EQ(log.count(QStringLiteral("out of range")), 3);
  QLocale::setDefault(QLocale::c());
  ASSERT_EQ(histogram.size(), 4096u);
  EXPECT_EQ(histogram[0], 2.0);
  EXPECT_EQ(histogram[12], 2.0);
  EXPECT_EQ(histogram[4095], 1.0);
  double sum = 0.0;
  for (const double v : histogram)
    sum += v;
  EXPECT_EQ(sum, 5.0);
}

} // namespace
