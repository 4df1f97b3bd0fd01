#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// The text of a signal-generator data file and its reading, without any
// widget: what the generator panel writes, and what a file that came from
// anywhere holds. Frequencies and rates are in hertz.

struct SigGenFileUnit {
  int WaveformType = 0;
  double Frequency = 0.0;
  bool CoherentEnabled = false;
  double Amplitude = 0.0;
  double Phase = 0.0;
  bool NoiseEnabled = false;
  double ThermalNoiseSNR = 0.0;
  double PhaseNoiseSNR = 0.0;
  double PhaseNoiseBandwidth = 0.0;
  bool Enabled = false;
  bool Expanded = false;
};

struct SigGenFileContent {
  QString Name;
  int BufferSize = 0;
  int SampleWidth = 0;
  double SamplingRate = 0.0;
  bool DistortionEnabled = false;
  bool QuantizationEnabled = false;
  std::array<double, 6> DistortionCoefficients{};
  std::vector<SigGenFileUnit> Units;
  // The notes as RTF lines; none writes no comment.
  QStringList Comment;
};

// The settings a file names, in the order they are written.
enum class SigGenKey {
  Name,
  Comment,
  BufferSize,
  SampleWidth,
  SamplingRate,
  DistortionEnabled,
  QuantizationEnabled,
  DistortionCoefficient,
  UnitWaveformType,
  UnitFrequency,
  UnitCoherentEnabled,
  UnitAmplitude,
  UnitPhase,
  UnitNoiseEnabled,
  UnitThermalNoiseSNR,
  UnitPhaseNoiseSNR,
  UnitPhaseNoiseBandwidth,
  UnitEnabled,
  UnitExpanded,
};

// One value line of a file: its key, the coefficient or unit index, and the
// value as the key's kind reads it (Text for the name and the notes, Integer
// for counts and switches, Real for the rest).
struct SigGenFileItem {
  SigGenKey Key = SigGenKey::Name;
  int Index = 0;
  QString Text;
  long long Integer = 0;
  double Real = 0.0;
};

struct SigGenFileRead {
  // The values in file order: applied in this order, as the controls would.
  std::vector<SigGenFileItem> Items;
  // The lines to log as errors.
  QStringList Errors;
  // False when a value did not parse or named a unit that does not exist.
  bool Complete = true;
};

// The eight units the file always describes.
inline constexpr int SigGenFileUnitCount = 8;

// The largest signal-generator data file read: its settings and notes take a
// few kilobytes.
inline constexpr std::size_t kMaxSigGenFileBytes = std::size_t{16} << 20;

// The file's text, lines ended by CR LF; reals read back exactly.
std::string WriteSigGenDataFile(const SigGenFileContent& content);
// Reads a file's bytes (UTF-8, or Latin-1 when they are not UTF-8).
SigGenFileRead ReadSigGenDataFile(const QByteArray& bytes);
// The error text of a value that cannot be applied, as the reader logs it.
QString SigGenFileError(const QString& message, const QString& line);
