#pragma once

#include <QString>

#include <optional>

// The range a value typed into a generator row must lie in: what the
// generators can produce, so that a typed value is refused at once instead
// of turning into another number or failing at the next capture.
struct GeneratorEntry {
  QString what; // "frequency", as the refusal names it
  double lowest;
  bool lowestIncluded;
  double highest;
  bool highestIncluded;
  QString unit; // as shown beside the edit
  QString note; // why the range ends where it does, or empty
};

// The typed number when the text is a number in the entry's range.
std::optional<double> readGeneratorEntry(const QString& text, const GeneratorEntry& entry);

// The message that tells the user what the entry takes.
QString generatorEntryRefusal(const GeneratorEntry& entry);

// The ranges of the row's edits. The frequency is typed in the shown unit
// (multiplier hertz each) and must stay below half the sampling rate, where
// every waveform but DC would fold onto itself.
GeneratorEntry frequencyEntry(double samplingRate, double multiplier, const QString& unit);
GeneratorEntry amplitudeEntry();
GeneratorEntry phaseEntry();
GeneratorEntry thermalSNREntry();
GeneratorEntry phaseSNREntry();
// The generators' sampling rate, typed in the shown unit: any rate above 0.
GeneratorEntry samplingRateEntry(const QString& unit);
