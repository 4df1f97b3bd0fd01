/*
 * Checks how engine failure messages become text for the user. A table pairs each engine message
 * with the reason expected, and one loop builds the whole sentence for channel 3, so the fixed
 * wording around the reason is pinned too. A message outside the known set and a null pointer both
 * end in the same general reason.
 */
#include "kr5/analysis/AnalysisFailureText.h"

#include <gtest/gtest.h>

namespace {

// The user reads why in words of the program, never the engine's own text.
TEST(AnalysisFailureText, EachEngineFailureInTheUsersWords) {
  const struct {
    const char* engine;
    const char* reason;
  } cases[] = {
      {"kr_analyzeTimeData: sum(data) < 1, bogus data", "the block holds no signal"},
      {"kr_analyzeTimeData: number of bits is too small", "its codes do not fit the channel's sample width"},
      {"kr_analyze1tFreqData: All Noise bins excluded, SNR invalid",
       "the bins to omit and the exclusion areas leave no noise bin"},
      {"kr_analyze2tFreqData: Frequency Interpolation Failed, fundamental found too close to DC",
       "the fundamental lies too close to DC to be measured"},
      {"kr_analyze1tFreqData: fund_excl_bins <0 or >50 not allowed",
       "a setting of the FFT controls lies outside its range"},
      {"something new", "the analysis met an error; the log has its details"},
      {nullptr, "the analysis met an error; the log has its details"},
  };
  for (const auto& c : cases) {
    const QString text = AnalysisFailureText(3, c.engine);
    EXPECT_EQ(text, QStringLiteral("Channel 3: the spectrum of this block could not be analysed: %1. Its figures "
                                   "are not available.")
                        .arg(QString::fromUtf8(c.reason)))
        << (c.engine ? c.engine : "null");
    // EXPECT_EQ does not stop the test, so this still runs after a mismatch and tells whether the
    // engine's text leaked through.
    EXPECT_FALSE(text.contains(QStringLiteral("kr_"))) << "no engine name reaches the user";
  }
}

} // namespace
