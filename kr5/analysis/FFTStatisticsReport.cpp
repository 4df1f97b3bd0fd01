#include "kr5/analysis/FFTStatisticsReport.h"

#include "kr5/analysis/AnalysisErrorLog.h"
#include "kr5/analysis/FFTStatsReportLines.h"
#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/StatisticsFileText.h"
#include "kr5/analysis/StatisticsFileWriter.h"

#include <QDateTime>

QByteArray FFTStatisticsReportText(const FFTStatsSnapshot& snapshot, const QDateTime& time) {
  const TFFTStatistics& st = snapshot.Statistics;
  QString text;
  AppendReportSettings(text, snapshot, time);
  AppendReportTone(text, QStringLiteral("Fundamental"), st.FundamentalFrequency, st.FundamentalBin,
                   st.FundamentalAmplitude);
  const int count = ReportedHarmonicCount(snapshot);
  for (int k = 1; k <= count; ++k) {
    AppendReportHarmonic(text, QStringLiteral("Harmonic %1:").arg(k + 1), st.PeakHarmonics[k],
                         st.IntegratedHarmonics[k]);
  }
  text += u'\n';
  AppendReportFigures(text, snapshot);
  return ReportFileBytes(text);
}

void WriteFFTStatisticsReport(const QString& path, const FFTStatsSnapshot& snapshot) {
  if (!snapshot.HasPlotData)
    return;
  QString error;
  if (!ReplaceStatisticsFile(path, FFTStatisticsReportText(snapshot, StatisticsClockNow()), error))
    LogAnalysisError(QStringLiteral("DumpFFTStats: can't write %1: %2").arg(path, error));
}
