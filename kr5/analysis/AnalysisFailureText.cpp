/*
 * Turns the engine's exception text into a sentence for the user by searching it for known
 * fragments; a null or unmatched text keeps the general reason that points to the log.
 */
#include "kr5/analysis/AnalysisFailureText.h"

#include <cstring>

namespace {

// A part of the engine's text and what it means to the user.
struct Reason {
  // Matched as a case-sensitive substring, so rewording the engine's message loses its specific
  // reason.
  const char* engineText;
  const char* userText;
};

constexpr Reason kReasons[] = {
    {"sum(data) < 1", "the block holds no signal"},
    {"number of bits is too small", "its codes do not fit the channel's sample width"},
    {"All Noise bins excluded", "the bins to omit and the exclusion areas leave no noise bin"},
    {"too close to DC", "the fundamental lies too close to DC to be measured"},
    {"not allowed", "a setting of the FFT controls lies outside its range"},
};

} // namespace

QString AnalysisFailureText(int channel, const char* engineText) {
  const char* reason = "the analysis met an error; the log has its details";
  // The first match in table order wins, so a text holding two fragments gets the earlier entry's
  // reason.
  for (const Reason& known : kReasons)
    if (engineText != nullptr && std::strstr(engineText, known.engineText) != nullptr) {
      reason = known.userText;
      break;
    }
  return QStringLiteral("Channel %1: the spectrum of this block could not be analysed: %2. Its figures are not "
                        "available.")
      .arg(channel)
      .arg(QString::fromUtf8(reason));
}
