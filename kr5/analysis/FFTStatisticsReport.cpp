/*
 * Puts the one-tone report together from the shared report helpers, with bare line feeds until
 * ReportFileBytes converts them, and replaces the file with the result.
 */
#include "kr5/analysis/FFTStatisticsReport.h"

#include "kr5/analysis/FFTStatsReportLines.h"
#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/KeptStatsSnapshot.h"
#include "kr5/analysis/StatisticsFileQueue.h"

#include <QDateTime>

QByteArray FFTStatisticsReportText(const FFTStatsSnapshot& snapshot, const QDateTime& time) {
  const TFFTStatistics& st = snapshot.Statistics;
  QString text;
  AppendReportSettings(text, snapshot, time);
  AppendReportTone(text, QStringLiteral("Fundamental"), st.FundamentalFrequency, st.FundamentalBin,
                   st.FundamentalAmplitude);
  const int count = ReportedHarmonicCount(snapshot);
  // Entry k holds harmonic k + 1, so the loop starts at 1 with "Harmonic 2:" and reads entries up
  // to count itself.
  for (int k = 1; k <= count; ++k) {
    AppendReportHarmonic(text, QStringLiteral("Harmonic %1:").arg(k + 1), st.PeakHarmonics[k],
                         st.IntegratedHarmonics[k]);
  }
  text += u'\n';
  AppendReportFigures(text, snapshot);
  return ReportFileBytes(text);
}

void WriteFFTStatisticsReport(const QString& path, const FFTStatsSnapshot& snapshot, StatisticsFileQueue* queue) {
  if (!snapshot.HasPlotData)
    return;
  // Passes the builder and the snapshot instead of finished text, so the builder must depend on
  // its arguments alone.
  StatisticsFileQueue::Replace(queue, path, TextMadeLater(FFTStatisticsReportText, snapshot));
}
