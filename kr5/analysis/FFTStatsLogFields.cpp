/*
 * Supplies the columns shared by the statistics logs, as pairs of functions: one gives the labels,
 * the other appends the values in the same order. The log's own code calls them group by group on
 * one string list, and LogLineBytes turns the values into a line. AppendLogLine then settles
 * whether the snapshot may be written and passes the builders on. Nothing checks labels against
 * values, so a column added to one side must be added at the same place on the other.
 */
#include "kr5/analysis/FFTStatsLogFields.h"

#include "kr5/analysis/StatisticsFileQueue.h"

#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/KeptStatsSnapshot.h"
#include "kr5/analysis/StatisticsFileText.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/analysis/TFFTStatsLogFlags.h"

#include <QDateTime>

namespace {

// These limits serve both the labels and the values, which keeps the two at ten blocks whatever
// the channel's harmonic count is.
constexpr int kFirstLoggedHarmonic = 2;
constexpr int kLastLoggedHarmonic = 11;

} // namespace

// Appends seven fields, or eight with the harmonic bins. The flag has to agree with the caller's
// header, since one extra field shifts every later column.
void AppendLogSettings(QStringList& fields, const FFTStatsSnapshot& s, const QDateTime& time, bool withHarmonicBins) {
  fields << LogDate(time) << LogTime(time) << s.WindowText << LogInteger(s.DCBins) << LogInteger(s.FundamentalBins);
  if (withHarmonicBins)
    fields << LogInteger(s.HarmonicBins);
  // The sample width is taken from the ACPR figures, the sampling rate from the snapshot itself.
  fields << LogInteger(ACPRFiguresOf(s).BitsPerSample) << LogReal(s.SamplingRate);
}

void AppendLogTone(QStringList& fields, double frequency, double bin, double amplitude) {
  fields << LogReal(frequency) << LogReal(bin) << LogReal(amplitude);
}

// The prefix is joined on without a separator, so a prefix that is not empty must bring its own
// trailing space.
QStringList LogHarmonicLabels(const QString& prefix) {
  QStringList labels;
  for (int k = kFirstLoggedHarmonic; k <= kLastLoggedHarmonic; ++k) {
    const QString n = QString::number(k);
    labels << prefix + QStringLiteral("Harmonic ") + n + QStringLiteral(" Peak Frequency")
           << prefix + QStringLiteral("Peak Harmonic ") + n + QStringLiteral(" Peak Bin")
           << prefix + QStringLiteral("Harmonic ") + n + QStringLiteral(" Peak Amplitude")
           << prefix + QStringLiteral("Harmonic ") + n + QStringLiteral(" Integrated Frequency")
           << prefix + QStringLiteral("Harmonic ") + n + QStringLiteral(" Integrated Bin")
           << prefix + QStringLiteral("Harmonic ") + n + QStringLiteral(" Integrated Amplitude");
  }
  return labels;
}

void AppendLogHarmonics(QStringList& fields, const TFFTHarmonicArray& peak, const TFFTHarmonicArray& integrated,
                        int harmonicCount) {
  for (int k = kFirstLoggedHarmonic; k <= kLastLoggedHarmonic; ++k) {
    // With a count of 5, harmonics 2 to 6 get values and 7 to 11 are filled up. The six
    // placeholders keep the later figures under their labels.
    if (k > harmonicCount + 1) {
      for (int i = 0; i < 6; ++i)
        fields << QStringLiteral("N/A");
      continue;
    }
    // Harmonic k sits in entry k - 1, so entries 1 to 10 are read here and entry 0 is not logged
    // by this function.
    const TFFTHarmonic& p = peak[static_cast<std::size_t>(k - 1)];
    const TFFTHarmonic& q = integrated[static_cast<std::size_t>(k - 1)];
    // Same order as the six labels: frequency, bin and amplitude of the peak method, then of the
    // integrated one. Each amplitude goes with its own Measurable flag, so one method can lack a
    // value while the other has one.
    fields << LogReal(p.Frequency) << LogInteger(p.Bin) << LogAmplitude(p.Amplitude, p.Measurable)
           << LogReal(q.Frequency) << LogInteger(q.Bin) << LogAmplitude(q.Amplitude, q.Measurable);
  }
}

QStringList LogFigureLabels() {
  // The dB unit has a column of its own, so every value below it keeps its
  // label and the line parses as numbers.
  return {QStringLiteral("SNR"),
          QStringLiteral("SINAD"),
          QStringLiteral("THD"),
          QStringLiteral("Integrated SFDR"),
          QStringLiteral("Peak SFDR"),
          QStringLiteral("ENOB"),
          QStringLiteral("Min Code"),
          QStringLiteral("Max Code"),
          QStringLiteral("DC Level"),
          QStringLiteral("Average Noise"),
          QStringLiteral("Noise Floor"),
          QStringLiteral("dB Units"),
          QStringLiteral("ACPR Channel Center"),
          QStringLiteral("ACPR Channel Bandwidth"),
          QStringLiteral("ACPR Channel Space"),
          QStringLiteral("ACPR Full Scale"),
          QStringLiteral("ACPR Channel Power Range Lower"),
          QStringLiteral("ACPR Channel Range Upper"),
          QStringLiteral("ACPR ALT Lower Range Lower"),
          QStringLiteral("ACPR ALT Lower Range Upper"),
          QStringLiteral("ACPR Lower Range Lower"),
          QStringLiteral("ACPR Lower Range Upper"),
          QStringLiteral("ACPR Upper Range Lower"),
          QStringLiteral("ACPR Upper Range Upper"),
          QStringLiteral("ACPR ALT Upper Range Lower"),
          QStringLiteral("ACPR ALT Upper Range Upper"),
          QStringLiteral("ACPR Channel Power Sum"),
          QStringLiteral("ACPR Lower Power Sum"),
          QStringLiteral("ACPR Upper Power Sum"),
          QStringLiteral("ACPR ALT Lower Power Sum"),
          QStringLiteral("ACPR ALT Upper Power Sum"),
          QStringLiteral("ACPR Lower Ratio"),
          QStringLiteral("ACPR Upper Ratio"),
          QStringLiteral("ACPR ALT Lower Ratio"),
          QStringLiteral("ACPR ALT Upper Ratio"),
          QStringLiteral("ACPR Power dB"),
          QStringLiteral("ACPR Peak Bin"),
          QStringLiteral("ACPR Vpp Input")};
}

// Appends 38 fields to match the 38 labels: 3 here, 8 from the first loop, the dB unit, and 26
// from the ACPR loop.
void AppendLogFigures(QStringList& fields, const FFTStatsSnapshot& s) {
  const TFFTStatistics& st = s.Statistics;
  const TACPRData& a = ACPRFiguresOf(s);
  fields << LogReal(st.SNR) << LogReal(st.SINAD) << LogAmplitude(st.THD, st.THDMeasurable);
  // The list is split in two because the dB unit is text and stands between the numbers. All
  // entries of a braced list must have one type, so a figure that is not a double needs a cast
  // here.
  for (const double v :
       {st.IntegratedSFDR, st.PeakSFDR, st.ENOB, s.MinCode, s.MaxCode, s.DCLevel, st.AverageNoise, st.NoiseFloor})
    fields << LogReal(v);
  fields << dBUnitsText(s.dBUnits);
  // The order follows the labels and not the struct: PowerCalibration, for one, stands under "ACPR
  // Full Scale".
  for (const double v :
       {a.ChannelCenter, a.ChannelBandwidth, a.ChannelSpacing, a.PowerCalibration, a.ChannelLow,    a.ChannelHigh,
        a.AltLowerLow,   a.AltLowerHigh,     a.LowerLow,       a.LowerHigh,        a.UpperLow,      a.UpperHigh,
        a.AltUpperLow,   a.AltUpperHigh,     a.ChannelPower,   a.LowerPower,       a.UpperPower,    a.AltLowerPower,
        a.AltUpperPower, a.LowerRatio,       a.UpperRatio,     a.AltLowerRatio,    a.AltUpperRatio, a.ChannelPowerdB,
        a.PeakBin,       a.VppAmplitude})
    fields << LogReal(v);
}

// Fields are joined as they are, without quotes, so a comma inside one, such as in the window
// text, would start a new column.
QByteArray LogLineBytes(const QStringList& fields) { return (fields.join(u',') + QStringLiteral("\r\n")).toUtf8(); }

void AppendLogLine(const QString& path, const FFTStatsSnapshot& snapshot, LogHeaderText header, LogLineText line,
                   bool& fftStatsLogged, TFFTStatsLogFlags& files, StatisticsFileQueue* queue) {
  // The plot data is tested first, so a snapshot without any never reaches TakeLine and does not
  // use up the block's line for this file.
  if (!snapshot.HasPlotData || !files.TakeLine(path, fftStatsLogged))
    return;
  // Header and line go on as functions, not as text. TextMadeLater ties the snapshot to the line
  // builder, while the header builder needs no data.
  StatisticsFileQueue::Append(queue, path, header, TextMadeLater(line, snapshot));
}
