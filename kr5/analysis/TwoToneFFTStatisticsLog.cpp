/*
 * Builds the header and data lines of the two-tone statistics log and hands both builders to the
 * shared append routine. The two lines are tied together by position alone: settings, tone 1 with
 * its harmonics, tone 2 with its harmonics, IMD products, then the closing figures. A column added
 * to or moved in one builder needs the same change in the other, or values end up under the wrong
 * names.
 */
#include "kr5/analysis/TwoToneFFTStatisticsLog.h"

#include "kr5/analysis/FFTStatsLogFields.h"
#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/StatisticsFileText.h"

QByteArray TwoToneFFTStatisticsLogHeader() {
  const QStringList settings{QStringLiteral("Date"),
                             QStringLiteral("Time"),
                             QStringLiteral("Window Type"),
                             QStringLiteral("Omitted DC Bins"),
                             QStringLiteral("Omitted Fundamental Bins"),
                             QStringLiteral("Omitted Harmonic Bins"),
                             QStringLiteral("Sample Width"),
                             QStringLiteral("Sampling Rate")};
  QStringList results{QStringLiteral("Tone 1 Fundamental Frequency"), QStringLiteral("Tone 1 Fundamental Bin"),
                      QStringLiteral("Tone 1 Fundamental Amplitude")};
  results << LogHarmonicLabels(QStringLiteral("Tone 1 "));
  results << QStringLiteral("Tone 2 Fundamental Frequency") << QStringLiteral("Tone 2 Fundamental Bin")
          << QStringLiteral("Tone 2 Fundamental Amplitude");
  results << LogHarmonicLabels(QStringLiteral("Tone 2 "));
  // The four peak products come before the four integrated ones, the order in which the data line
  // walks its list of pointers. In the labels, (2 - 1) stands for 2f1 - f2 and (1 - 2) for f1 -
  // 2f2.
  results << QStringLiteral("Peak IMD2 (1 + 1)") << QStringLiteral("Peak IMD2 (1 - 1)")
          << QStringLiteral("Peak IMD3 (2 - 1)") << QStringLiteral("Peak IMD3 (1 - 2)")
          << QStringLiteral("Integrated IMD2 (1 + 1)") << QStringLiteral("Integrated IMD2 (1 - 1)")
          << QStringLiteral("Integrated IMD3 (2 - 1)") << QStringLiteral("Integrated IMD3 (1 - 2)");
  results << LogFigureLabels();
  // The established header joins "Sampling Rate" and the first tone label
  // with a comma alone.
  const QString separator = QStringLiteral(", ");
  return (settings.join(separator) + u',' + results.join(separator) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray TwoToneFFTStatisticsLogLine(const FFTStatsSnapshot& s, const QDateTime& time) {
  // In the IMD tables used below, the first index is the order less 2. Row 1 starts with its two
  // sums, so the third-order differences are entries 2 and 3.
  const TFFTStatistics& st = s.Statistics;
  QStringList fields;
  AppendLogSettings(fields, s, time, true);
  AppendLogTone(fields, st.FundamentalFrequency, st.FundamentalBin, st.FundamentalAmplitude);
  AppendLogHarmonics(fields, st.PeakHarmonics, st.IntegratedHarmonics, s.HarmonicCount);
  AppendLogTone(fields, st.Tone2Frequency, st.Tone2Bin, st.Tone2Amplitude);
  AppendLogHarmonics(fields, st.PeakHarmonics2, st.IntegratedHarmonics2, s.HarmonicCount);
  // The third-order sum products 2f1 + f2 and f1 + 2f2 are not logged.
  for (const TFFTIMDProduct* p :
       {&st.PeakIMD[0][0], &st.PeakIMD[0][1], &st.PeakIMD[1][2], &st.PeakIMD[1][3], &st.IntegratedIMD[0][0],
        &st.IntegratedIMD[0][1], &st.IntegratedIMD[1][2], &st.IntegratedIMD[1][3]})
    fields << LogAmplitude(p->Amplitude, p->Measurable);
  // These values go last because LogFigureLabels closes the header.
  AppendLogFigures(fields, s);
  return LogLineBytes(fields);
}

void LogTwoToneFFTStatistics(const QString& path, const FFTStatsSnapshot& snapshot, bool& fftStatsLogged,
                             TFFTStatsLogFlags& files, StatisticsFileQueue* queue) {
  // The builders are passed as functions, not as finished text, so AppendLogLine decides whether
  // and when each one runs.
  AppendLogLine(path, snapshot, TwoToneFFTStatisticsLogHeader, TwoToneFFTStatisticsLogLine, fftStatsLogged, files,
                queue);
}
