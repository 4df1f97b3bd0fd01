/*
 * Writes the blocks of the plain-text report, each function appending to one string that the
 * caller carries from settings through tones and harmonics to figures. The local line overloads
 * add the label, the value and the line feeds, where a count of 2 leaves a blank line after a
 * group. Labels carry their own padding, so the columns line up only in a fixed-width font. All
 * text uses bare line feeds until ReportFileBytes makes the final bytes.
 */
#include "kr5/analysis/FFTStatsReportLines.h"

#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/StatisticsFileText.h"
#include "kr5/analysis/TACPRData.h"

#include <QByteArray>
#include <QDateTime>

namespace {

// label + number with the given decimals + the line's own line feeds.
void line(QString& text, const char* label, double value, int decimals, int feeds = 1) {
  // The overloads are told apart by the value's type. An int value followed by 0 would pick the
  // integer form and read the 0 as no line feed, so whole numbers held as double must stay double.
  text += QLatin1String(label) + ReportNumber(value, decimals) + QString(feeds, u'\n');
}

// A figure that could not be measured reads "N/A" in place of its number.
void line(QString& text, const char* label, double value, bool measurable, int decimals, int feeds = 1) {
  // The flag has to be a real bool: an int in its place, followed by one number, would match the
  // form above and be read as the decimals.
  if (measurable)
    line(text, label, value, decimals, feeds);
  else
    text += QLatin1String(label) + QStringLiteral("N/A") + QString(feeds, u'\n');
}

void line(QString& text, const char* label, int value, int feeds = 1) {
  text += QLatin1String(label) + QString::number(value) + QString(feeds, u'\n');
}

} // namespace

void AppendReportSettings(QString& text, const FFTStatsSnapshot& s, const QDateTime& time) {
  // The two-argument arg fills both places in one pass, so text put in for the date is not
  // searched for %2.
  text += QStringLiteral("FFT Statistics, %1 at %2\n\n").arg(ReportDateText(time), ReportTimeText(time));
  text += QStringLiteral("FFT Window:                           ") + s.WindowText + u'\n';
  line(text, "# of bins to omit from DC:            ", s.DCBins);
  line(text, "# of bins to omit around fundamental: ", s.FundamentalBins);
  line(text, "# of bins to omit around harmonics:   ", s.HarmonicBins);
  line(text, "Sample Width:                         ", ACPRFiguresOf(s).BitsPerSample);
  // No decimals and two line feeds; the blank line closes the settings, which take nine lines in
  // all.
  line(text, "Sampling Rate:                        ", s.SamplingRate, 0, 2);
}

// The bin is printed without decimals here, while the log writes the same value as a real number.
// A tone takes four lines, the blank one included.
void AppendReportTone(QString& text, const QString& label, double frequency, double bin, double amplitude) {
  text += label + QStringLiteral(" Frequency:  ") + ReportNumber(frequency, 0) + u'\n';
  text += label + QStringLiteral(" Bin:        ") + ReportNumber(bin, 0) + u'\n';
  text += label + QStringLiteral(" Amplitude: ") + ReportNumber(amplitude, 6) + QStringLiteral("\n\n");
}

// Adds nine lines for each harmonic: the heading, then three values and a blank line for each
// method. The count stays the same when an amplitude reads "N/A".
void AppendReportHarmonic(QString& text, const QString& heading, const TFFTHarmonic& peak,
                          const TFFTHarmonic& integrated) {
  text += heading + u'\n';
  line(text, "  Peak Frequency:       ", peak.Frequency, 0);
  // Without the cast an integer bin would select the integer overload, where the 0 means no line
  // feeds, and the next label would follow on the same line.
  line(text, "  Peak Bin:             ", static_cast<double>(peak.Bin), 0);
  line(text, "  Peak Amplitude:       ", peak.Amplitude, peak.Measurable, 6, 2);
  line(text, "  Integrated Frequency: ", integrated.Frequency, 0);
  line(text, "  Integrated Bin:       ", static_cast<double>(integrated.Bin), 0);
  line(text, "  Integrated Amplitude: ", integrated.Amplitude, integrated.Measurable, 6, 2);
}

// Adds 44 lines. With nine for the settings, four for the tone and one blank line before the
// figures, the one-tone report has 58 lines plus nine per harmonic, so 103 for five harmonics.
void AppendReportFigures(QString& text, const FFTStatsSnapshot& s) {
  const TFFTStatistics& st = s.Statistics;
  line(text, "SNR:               ", st.SNR, 6);
  line(text, "SINAD:             ", st.SINAD, 6);
  line(text, "THD:               ", st.THD, st.THDMeasurable, 6);
  line(text, "Integrated SFDR:   ", st.IntegratedSFDR, 6);
  line(text, "Peak SFDR:         ", st.PeakSFDR, 6);
  line(text, "ENOB:              ", st.ENOB, 6, 2);
  line(text, "Min Code:       ", s.MinCode, 0);
  line(text, "Max Code:       ", s.MaxCode, 0);
  line(text, "DC Level:      ", s.DCLevel, 0);
  line(text, "Average Noise: ", st.AverageNoise, 6);
  line(text, "Noise Floor:   ", st.NoiseFloor, 6, 2);
  text += QStringLiteral("dB Units:   ") + dBUnitsText(s.dBUnits) + QStringLiteral("\n\n");

  const TACPRData& a = ACPRFiguresOf(s);
  line(text, "Channel Center:    ", a.ChannelCenter, 0);
  line(text, "Channel Bandwidth: ", a.ChannelBandwidth, 0);
  line(text, "Channel Spacing:   ", a.ChannelSpacing, 0);
  line(text, "Power Calibration: ", a.PowerCalibration, 6, 2);
  line(text, "Lower Channel Power Range: ", a.ChannelLow, 0);
  line(text, "Upper Channel Power Range: ", a.ChannelHigh, 0);
  line(text, "Lower ALT Lower Range:     ", a.AltLowerLow, 0);
  line(text, "Upper ALT Lower Range:     ", a.AltLowerHigh, 0);
  line(text, "Lower ACPR Lower Range:    ", a.LowerLow, 0);
  line(text, "Upper ACPR Lower Range:    ", a.LowerHigh, 0);
  line(text, "Lower ACPR Upper Range:    ", a.UpperLow, 0);
  line(text, "Upper ACPR Upper Range:    ", a.UpperHigh, 0);
  line(text, "Lower ALT Upper Range:     ", a.AltUpperLow, 0);
  line(text, "Upper ALT Upper Range:     ", a.AltUpperHigh, 0, 2);
  // Power sums and ratios get nine decimals where the dB figures get six, so that small linear
  // values still show digits.
  line(text, "Channel Power Sum:    ", a.ChannelPower, 9);
  line(text, "ACPR Lower Power Sum: ", a.LowerPower, 9);
  line(text, "ACPR Upper Power Sum: ", a.UpperPower, 9);
  line(text, "ALT Lower Power Sum:  ", a.AltLowerPower, 9);
  line(text, "ALT Upper Power Sum:  ", a.AltUpperPower, 9);
  line(text, "ACPR Lower Ratio:     ", a.LowerRatio, 9);
  line(text, "ACPR Upper Ratio:     ", a.UpperRatio, 9);
  line(text, "ALT Lower Ratio:      ", a.AltLowerRatio, 9);
  line(text, "ALT Upper Ratio:      ", a.AltUpperRatio, 9, 2);
  line(text, "Channel Power dB: ", a.ChannelPowerdB, 6);
  line(text, "Peak Bin:         ", a.PeakBin, 6);
  line(text, "VPP Input:        ", a.VppAmplitude, 6);
}

// Each line feed becomes CR LF, so the text must not hold CR LF already, or its carriage returns
// would be doubled. This is therefore the last step, run once on the whole text.
QByteArray ReportFileBytes(const QString& text) {
  QString crlf = text;
  crlf.replace(u'\n', QStringLiteral("\r\n"));
  return crlf.toUtf8();
}
