/*
 * Builds the header and data lines of the one-tone log from the shared column helpers and hands
 * both builders to AppendLogLine, which decides whether a line is due. Header and line must append
 * the same groups in the same order, or values end up under the wrong labels.
 */
#include "kr5/analysis/FFTStatisticsLog.h"

#include "kr5/analysis/FFTStatsLogFields.h"
#include "kr5/analysis/FFTStatsSnapshot.h"

// Gives 108 columns: 10 here, 60 for the harmonics and 38 for the figures. The empty prefix leaves
// the harmonic labels bare.
QByteArray FFTStatisticsLogHeader() {
  QStringList labels{QStringLiteral("Date"),
                     QStringLiteral("Time"),
                     QStringLiteral("Window Type"),
                     QStringLiteral("Omitted DC Bins"),
                     QStringLiteral("Omitted Fundamental/Harmonic Bins"),
                     QStringLiteral("Sample Width"),
                     QStringLiteral("Sampling Rate"),
                     QStringLiteral("Fundamental Frequency"),
                     QStringLiteral("Fundamental Bin"),
                     QStringLiteral("Fundamental Amplitude")};
  labels << LogHarmonicLabels(QString()) << LogFigureLabels();
  return (labels.join(QStringLiteral(", ")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray FFTStatisticsLogLine(const FFTStatsSnapshot& s, const QDateTime& time) {
  const TFFTStatistics& st = s.Statistics;
  QStringList fields;
  // The false leaves out the harmonic bins, for which this log's header has no column; seven
  // settings and three tone fields match its first ten labels.
  AppendLogSettings(fields, s, time, false);
  AppendLogTone(fields, st.FundamentalFrequency, st.FundamentalBin, st.FundamentalAmplitude);
  AppendLogHarmonics(fields, st.PeakHarmonics, st.IntegratedHarmonics, s.HarmonicCount);
  AppendLogFigures(fields, s);
  return LogLineBytes(fields);
}

void LogFFTStatistics(const QString& path, const FFTStatsSnapshot& snapshot, bool& fftStatsLogged,
                      TFFTStatsLogFlags& files, StatisticsFileQueue* queue) {
  AppendLogLine(path, snapshot, FFTStatisticsLogHeader, FFTStatisticsLogLine, fftStatsLogged, files, queue);
}
