/*
 * Tests how a bank of generators becomes one block of output codes. The generators' samples are
 * summed, optionally bent by a polynomial with six coefficients, shifted and scaled to the range
 * of the bit count, clipped, and cut to whole codes if quantizing is on. Settings go in first and
 * the composite is read afterwards. After a change to a generator the tests call updateComposite
 * or setDistortion before they read the block.
 */
#include "kr5/siggen/SigGenException.h"
#include "kr5/siggen/TCompositeWaveformQuantizer.h"
#include "kr5/siggen/TSampledWaveformGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One generator set to a DC level, so the composite is a known sum.
double mapped(double sum, bool quantize) {
  // One generator and four samples are enough, since only the first sample is read.
  TCompositeWaveformQuantizer bank(1, 4);
  bank.setParameters(quantize, 1e8, 10, false);
  // A DC generator's level is always positive; the sign comes from a0.
  const double a[6] = {sum, 0.0, 0.0, 0.0, 0.0, 0.0};
  // With a1 to a5 at zero the polynomial gives a0 whatever the generator holds. The composite is
  // read right after this call, so setDistortion has to bring it up to date by itself.
  bank.setDistortion(true, a);
  return bank.composite()[0];
}

// The code is (sum + 1) * 512, clipped to 0..1023. For 0.99 that is 1018.88, cut down to 1018; for
// -0.0001 it is 511.95, giving 511. Unquantized, 0.5 gives 768 and 0.999 gives 1023.49, which
// clips to 1023. NaN has no place on the scale and maps to 0.
TEST(TCompositeWaveformQuantizer, SumsMapOntoTheCodesOfTenBits) {
  struct Case {
    double sum;
    bool quantize;
    double code;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, true, 512},     {-1.0, true, 0},        {1.0, true, 1023},  {0.99, true, 1018},
      {0.9999, true, 1023}, {-0.0001, true, 511},   {-1.5, true, 0},    {1e12, true, 1023},
      {-1e12, true, 0},     {nan, true, 0},         {inf, true, 1023},  {0.0, false, 512.0},
      {0.5, false, 768.0},  {0.999, false, 1023.0}, {-1.2, false, 0.0}, {nan, false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sum << (c.quantize ? " quantized" : " scaled"));
    EXPECT_EQ(mapped(c.sum, c.quantize), c.code);
  }
}

// A refused count throws and leaves the bank at its ten bits. Thirty is the largest count taken; a
// silent bank then sits at mid-scale, 2^29.
TEST(TCompositeWaveformQuantizer, BitCountsOutsideOneToThirtyAreRefused) {
  TCompositeWaveformQuantizer bank(1, 4);
  for (const int bits : {0, -3, 31, 64})
    EXPECT_THROW(bank.setParameters(true, 1e8, bits, false), SigGenException) << bits;
  EXPECT_EQ(bank.bits(), 10);
  bank.setParameters(true, 1e8, 30, false);
  bank.updateComposite(false);
  EXPECT_EQ(bank.composite()[0], std::ldexp(1.0, 29));
}

TEST(TCompositeWaveformQuantizer, EightFullScaleGeneratorsClipAndNoneGiveMidScale) {
  TCompositeWaveformQuantizer bank(8, 64);
  bank.setParameters(true, 1e8, 10, false);
  bank.updateComposite(true);
  for (int n = 0; n < 64; ++n)
    ASSERT_EQ(bank.composite()[n], 512);
  // 25 MHz at 100 MHz is a quarter turn per sample, so sample 0 is at the peak and sample 2 at the
  // trough. Eight units at 0 dB give +8 and -8, far outside the scale.
  for (int i = 0; i < 8; ++i)
    bank.generator(i).setWaveformParameters(true, TSampledWaveformGenerator::wtSine, 1e8, 25e6, 0.0, 0.0);
  bank.updateComposite(false);
  EXPECT_EQ(bank.composite()[0], 1023); // cos 0: +8
  EXPECT_EQ(bank.composite()[2], 0);    // cos π: -8
}

TEST(TCompositeWaveformQuantizer, TheIdentityPolynomialLeavesTheSum) {
  TCompositeWaveformQuantizer plain(1, 32), bent(1, 32);
  for (auto* bank : {&plain, &bent}) {
    bank->setParameters(false, 1e8, 12, false);
    bank->generator(0).setWaveformParameters(true, TSampledWaveformGenerator::wtSine, 1e8, 3e6, 0.0, -1.0);
  }
  // Only a1 is set, so the polynomial returns its input and both banks must agree.
  const double identity[6] = {0, 1, 0, 0, 0, 0};
  plain.setDistortion(false, identity);
  bent.setDistortion(true, identity);
  for (int n = 0; n < 32; ++n)
    EXPECT_DOUBLE_EQ(plain.composite()[n], bent.composite()[n]);
}

// A large block is summed in parts at once: every sample, at the parts' and
// slices' edges too, is its generators' sum on the scale of the codes.
TEST(TCompositeWaveformQuantizer, ALargeBlockIsTheSumOfItsGeneratorsEverywhere) {
  // Three more than a power of two, so the block does not divide evenly and the last part has an
  // odd length.
  constexpr int N = (1 << 18) + 3;
  TCompositeWaveformQuantizer bank(3, N);
  bank.setParameters(false, 1e8, 12, false);
  for (int i = 0; i < 3; ++i) {
    // The noise makes neighbouring samples differ irregularly, so a slice that was shifted,
    // repeated or left out cannot pass unnoticed.
    bank.generator(i).setNoiseParameters(true, 30.0, 100.0, 0.02);
    bank.generator(i).setWaveformParameters(true, TSampledWaveformGenerator::wtSine, 1e8, 1e6 * (i + 1), 0.0, -12.0);
  }
  bank.updateComposite(false);
  for (int n = 0; n < N; ++n) {
    // Twelve bits put mid-scale at 2048. Three sines at -12 dB peak near 0.75 together, which
    // leaves room for the noise below the clipping level of 1.
    const double sum = bank.generator(0).buffer()[n] + bank.generator(1).buffer()[n] + bank.generator(2).buffer()[n];
    ASSERT_DOUBLE_EQ(bank.composite()[n], (sum + 1.0) * 2048.0) << n;
  }
}

// A generator left at the old 16 samples would be too short for a composite of 100.
TEST(TCompositeWaveformQuantizer, ABufferSizeReachesEveryGenerator) {
  TCompositeWaveformQuantizer bank(3, 16);
  bank.setBufferSize(100);
  EXPECT_EQ(bank.bufferSize(), 100);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(bank.generator(i).bufferSize(), 100);
}

} // namespace
