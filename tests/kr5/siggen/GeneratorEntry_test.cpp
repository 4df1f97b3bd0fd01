/*
 * Checks what a user may type into the rows of a signal generator. An entry built for one kind of
 * row carries its limits and unit; readGeneratorEntry turns a text into a number by that entry or
 * gives nothing, and generatorEntryRefusal words the limits for the user. The two tests cover the
 * two halves separately, so a changed limit has to be changed in both tables.
 */
#include "kr5/siggen/GeneratorEntry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// What each edit of a generator row takes at 100 MHz, frequencies in Hz.
TEST(GeneratorEntry, TakesNumbersInRangeAndRefusesTheRest) {
  struct Case {
    const char* name;
    GeneratorEntry entry;
    const char* text;
    std::optional<double> value;
  };
  // At 1e8 Hz the limit is 5e7 and is itself excluded: 49999999 passes, 50000000 does not. The
  // second argument is the size of the unit in hertz. With 1e6 the text 50.5 means 50.5e6 Hz and
  // is refused, while 27.905 comes back as 27.905, still in MHz.
  const GeneratorEntry frequency = frequencyEntry(1e8, 1.0, "Hz");
  const Case cases[] = {
      {"a frequency", frequency, "1000000", 1e6},
      {"no frequency at all", frequency, "0", 0.0},
      {"a frequency just below Nyquist", frequency, "49999999", 49999999.0},
      {"a frequency of text", frequency, "abc", std::nullopt},
      {"an empty frequency", frequency, "", std::nullopt},
      {"a frequency at Nyquist", frequency, "50000000", std::nullopt},
      {"a frequency above Nyquist", frequency, "6e7", std::nullopt},
      {"a negative frequency", frequency, "-1", std::nullopt},
      {"a frequency in MHz above Nyquist", frequencyEntry(1e8, 1e6, "MHz"), "50.5", std::nullopt},
      {"a frequency in MHz", frequencyEntry(1e8, 1e6, "MHz"), "27.905", 27.905},
      {"an amplitude", amplitudeEntry(), "-6", -6.0},
      {"full scale", amplitudeEntry(), "0", 0.0},
      {"an amplitude with blanks", amplitudeEntry(), " -1.5 ", -1.5},
      {"an amplitude far beyond full scale", amplitudeEntry(), "1e308", std::nullopt},
      {"an amplitude above full scale", amplitudeEntry(), "+200", std::nullopt},
      {"an amplitude beyond a double", amplitudeEntry(), "-1e999", std::nullopt},
      {"an amplitude of text", amplitudeEntry(), "abc", std::nullopt},
      {"a negative phase", phaseEntry(), "-3.14", -3.14},
      {"a phase of text", phaseEntry(), "pi", std::nullopt},
      {"a thermal SNR", thermalSNREntry(), "80", 80.0},
      {"a thermal SNR overflowing the noise level", thermalSNREntry(), "-1e308", std::nullopt},
      {"a phase SNR beyond a double", phaseSNREntry(), "1e999", std::nullopt},
      {"a sampling rate", samplingRateEntry("MHz"), "100", 100.0},
      {"no sampling rate", samplingRateEntry("MHz"), "0", std::nullopt},
      {"a negative sampling rate", samplingRateEntry("MHz"), "-5", std::nullopt},
      {"a sampling rate of text", samplingRateEntry("MHz"), "abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing optionals keeps a refusal apart from a zero, which is a valid frequency, amplitude
    // and phase.
    EXPECT_EQ(readGeneratorEntry(c.text, c.entry), c.value);
  }
}

TEST(GeneratorEntry, TheRefusalSaysWhatTheEntryTakes) {
  struct Case {
    GeneratorEntry entry;
    const char* text;
  };
  // The limit is worded in the row's own unit: half of 1e8 Hz divided by 1e6 gives the 50 MHz of
  // the first case.
  const Case cases[] = {
      {frequencyEntry(1e8, 1e6, "MHz"),
       "The frequency must be a number from 0 to below 50 MHz (half the sampling rate)."},
      {amplitudeEntry(), "The amplitude must be a number from -200 to 0 dBFS (full scale)."},
      {phaseEntry(), "The phase must be a number of radians."},
      {thermalSNREntry(), "The thermal noise SNR must be a number from 0 to 300 dBFS."},
      {samplingRateEntry("MHz"), "The sampling rate must be a number above 0 MHz."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(generatorEntryRefusal(c.entry).toStdString(), c.text);
}

} // namespace
