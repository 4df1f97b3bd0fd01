/*
 * Turns signal-generator settings into the text of a data file, and such text back into a list of
 * typed items. A setting is a key line starting with "//" followed by its value on the next line,
 * and both directions build key lines with the same helper, so the reader matches what the writer
 * puts out. The reader goes line by line, holding the key in force and the last index seen. Each
 * value line is parsed by its key's kind and range-checked, then appended, or logged and dropped
 * while reading goes on. Nothing is applied here: the caller gets the items, the errors and a
 * completeness flag.
 */
#include "kr5/siggen/SigGenDataFile.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/DataFileNumbers.h"
#include "kr5/core/TDataFileKeys.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

enum class Kind { Text, Integer, Real };

// indexed tells whether the key's line carries a number that counts; for the other keys the reader
// stores index 0, whatever digits their line holds.
struct KeyEntry {
  const char* key;
  SigGenKey id;
  Kind kind;
  bool indexed;
};

using K = TDataFileKeys;

// Searched from the top, and the first entry whose text begins the file's line wins, so a key that
// starts with the whole of another key must stand before it.
const KeyEntry Keys[] = {
    {K::SigGenNameKey, SigGenKey::Name, Kind::Text, false},
    {K::SigGenCommentKey, SigGenKey::Comment, Kind::Text, false},
    {K::SigGenBufferSizeKey, SigGenKey::BufferSize, Kind::Integer, false},
    {K::SigGenSampleWidthKey, SigGenKey::SampleWidth, Kind::Integer, false},
    {K::SigGenSamplingRateKey, SigGenKey::SamplingRate, Kind::Real, false},
    {K::SigGenDistortionEnabledKey, SigGenKey::DistortionEnabled, Kind::Integer, false},
    {K::SigGenQuantizationEnabledKey, SigGenKey::QuantizationEnabled, Kind::Integer, false},
    {K::SigGenDistortionCoefficientKey, SigGenKey::DistortionCoefficient, Kind::Real, true},
    {K::SigGenUnitWaveformTypeKey, SigGenKey::UnitWaveformType, Kind::Integer, true},
    {K::SigGenUnitFrequencyKey, SigGenKey::UnitFrequency, Kind::Real, true},
    {K::SigGenUnitCoherentEnabledKey, SigGenKey::UnitCoherentEnabled, Kind::Integer, true},
    {K::SigGenUnitAmplitudeKey, SigGenKey::UnitAmplitude, Kind::Real, true},
    {K::SigGenUnitPhaseKey, SigGenKey::UnitPhase, Kind::Real, true},
    {K::SigGenUnitNoiseEnabledKey, SigGenKey::UnitNoiseEnabled, Kind::Integer, true},
    {K::SigGenUnitThermalNoiseSNRKey, SigGenKey::UnitThermalNoiseSNR, Kind::Real, true},
    {K::SigGenUnitPhaseNoiseSNRKey, SigGenKey::UnitPhaseNoiseSNR, Kind::Real, true},
    {K::SigGenUnitPhaseNoiseBandwidthKey, SigGenKey::UnitPhaseNoiseBandwidth, Kind::Real, true},
    {K::SigGenUnitEnabledKey, SigGenKey::UnitEnabled, Kind::Integer, true},
    {K::SigGenUnitExpandedKey, SigGenKey::UnitExpanded, Kind::Integer, true},
};

// The key as its line shows it: without its line break, the index put in.
QString keyLine(const char* key, int index) {
  // chop(1) takes exactly one character, so a key constant has to end in a one-character line
  // break. A key without %d comes out the same for every index.
  QString text = QString::fromLatin1(key);
  text.chop(1);
  return text.replace(QStringLiteral("%d"), QString::number(index));
}

// The value has to be a single line, since the reader makes a separate item of each non-blank line
// after a key.
void put(std::string& out, const char* key, int index, const std::string& value) {
  out += keyLine(key, index).toStdString();
  out += "\r\n";
  out += value;
  out += "\r\n";
}

const char* flag(bool on) { return on ? "1" : "0"; }

// Rests on the order of the enum: the unit keys run from UnitWaveformType to the end, so a key
// added after it is bounds-checked as a unit's.
bool unitKey(SigGenKey key) { return key >= SigGenKey::UnitWaveformType; }

} // namespace

QString SigGenFileError(const QString& message, const QString& line) {
  // One arg call places both texts at once, so a "%1" or "%2" inside the message or the line stays
  // as it is.
  return QStringLiteral("Error: %1\n\nBuffer: %2").arg(message, line);
}

std::string WriteSigGenDataFile(const SigGenFileContent& c) {
  std::string out = "//\r\n";
  out += keyLine(K::SigGenFileHeader, 0).toStdString() + "\r\n";
  out += "//\r\n";
  put(out, K::SigGenNameKey, 0, kr::oneLine(c.Name));
  put(out, K::SigGenBufferSizeKey, 0, std::to_string(c.BufferSize));
  put(out, K::SigGenSampleWidthKey, 0, std::to_string(c.SampleWidth));
  put(out, K::SigGenSamplingRateKey, 0, kr::fixedNumber(c.SamplingRate));
  put(out, K::SigGenDistortionEnabledKey, 0, flag(c.DistortionEnabled));
  put(out, K::SigGenQuantizationEnabledKey, 0, flag(c.QuantizationEnabled));
  for (int k = 0; k < 6; ++k)
    put(out, K::SigGenDistortionCoefficientKey, k,
        kr::exactNumber(c.DistortionCoefficients[static_cast<std::size_t>(k)]));
  out += "\r\n";
  for (std::size_t i = 0; i < c.Units.size(); ++i) {
    const SigGenFileUnit& u = c.Units[i];
    const int n = static_cast<int>(i);
    put(out, K::SigGenUnitWaveformTypeKey, n, std::to_string(u.WaveformType));
    put(out, K::SigGenUnitFrequencyKey, n, kr::fixedNumber(u.Frequency));
    put(out, K::SigGenUnitCoherentEnabledKey, n, flag(u.CoherentEnabled));
    put(out, K::SigGenUnitAmplitudeKey, n, kr::fixedNumber(u.Amplitude));
    put(out, K::SigGenUnitPhaseKey, n, kr::fixedNumber(u.Phase));
    put(out, K::SigGenUnitNoiseEnabledKey, n, flag(u.NoiseEnabled));
    put(out, K::SigGenUnitThermalNoiseSNRKey, n, kr::fixedNumber(u.ThermalNoiseSNR));
    put(out, K::SigGenUnitPhaseNoiseSNRKey, n, kr::fixedNumber(u.PhaseNoiseSNR));
    put(out, K::SigGenUnitPhaseNoiseBandwidthKey, n, kr::fixedNumber(u.PhaseNoiseBandwidth));
    put(out, K::SigGenUnitEnabledKey, n, flag(u.Enabled));
    put(out, K::SigGenUnitExpandedKey, n, flag(u.Expanded));
  }
  // Blank lines say nothing in RTF and the reader skips them.
  QStringList notes;
  for (const QString& line : c.Comment)
    if (!line.trimmed().isEmpty())
      notes << line;
  // The notes share one key line and come last. The reader keeps a key in force until the next
  // "//" line, so each note comes back as an item of its own.
  if (!notes.isEmpty()) {
    out += keyLine(K::SigGenCommentKey, 0).toStdString() + "\r\n";
    for (const QString& line : notes)
      out += line.toStdString() + "\r\n";
  }
  return out;
}

SigGenFileRead ReadSigGenDataFile(const QByteArray& bytes) {
  SigGenFileRead read;
  // Bytes that are not valid UTF-8 decode to replacement characters, which is what the test below
  // looks for.
  QString text = QString::fromUtf8(bytes);
  if (text.contains(QChar::ReplacementCharacter))
    text = QString::fromLatin1(bytes);
  std::optional<KeyEntry> state;
  int index = 0;
  const QLocale c = QLocale::c();
  for (const QString& raw : text.split(QLatin1Char('\n'))) {
    // Trimming also removes the CR that splitting at LF leaves at the end of each line.
    const QString line = raw.trimmed();
    if (line.isEmpty())
      continue;
    if (line.startsWith(QStringLiteral("//"))) {
      // Forgotten before the search, so that values under an unrecognised key line are not
      // credited to the key before it.
      state.reset();
      int number = 0;
      // A key line in which no number is found leaves the previous index standing.
      if (ExtractInteger(line, number))
        index = number;
      // The index is put into each indexed key before comparing: a line numbered 3 is tested
      // against the unit keys written for index 3.
      for (const KeyEntry& entry : Keys)
        if (line.startsWith(keyLine(entry.key, entry.indexed ? index : 0))) {
          state = entry;
          break;
        }
      continue;
    }
    if (!state) {
      // A value with no key in force is logged and skipped, but does not make the reading
      // incomplete.
      read.Errors << QStringLiteral("Unknown TSigGenReadState");
      continue;
    }
    SigGenFileItem item;
    item.Key = state->id;
    item.Index = state->indexed ? index : 0;
    item.Text = line;
    if (state->kind == Kind::Integer) {
      bool ok = false;
      item.Integer = line.toLongLong(&ok, 10);
      if (!ok) {
        read.Errors << SigGenFileError(QStringLiteral("'%1' is not a valid integer value").arg(line), line);
        read.Complete = false;
        continue;
      }
    } else if (state->kind == Kind::Real) {
      bool ok = false;
      item.Real = c.toDouble(line, &ok);
      // A value that is not a finite number would reach the generators as
      // NaN samples.
      if (!ok || !std::isfinite(item.Real)) {
        read.Errors << SigGenFileError(QStringLiteral("'%1' is not a valid floating point value").arg(line), line);
        read.Complete = false;
        continue;
      }
    }
    // A coefficient index of 6 or more drops the value and leaves Complete true; a negative one
    // falls through to the next check, which clears it.
    if (item.Key == SigGenKey::DistortionCoefficient && item.Index >= 6) {
      read.Errors << QStringLiteral("DistortionValues index out of range");
      continue;
    }
    // Unit items that pass have an index from 0 to 7: a line for unit 8 is refused here.
    if ((unitKey(item.Key) && (item.Index < 0 || item.Index >= SigGenFileUnitCount)) ||
        (item.Key == SigGenKey::DistortionCoefficient && item.Index < 0)) {
      read.Errors << SigGenFileError(QStringLiteral("List index out of bounds (%1)").arg(item.Index), line);
      read.Complete = false;
      continue;
    }
    read.Items.push_back(item);
  }
  return read;
}
