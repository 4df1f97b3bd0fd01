/*
 * Lays out one snapshot's two-tone figures as a text report and queues it to replace the previous
 * file. The text is built from top to bottom in one string: settings, each tone followed by its
 * harmonics, the IMD products and the closing figures.
 */
#include "kr5/analysis/TwoToneFFTStatisticsReport.h"

#include "kr5/analysis/FFTStatsReportLines.h"
#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/KeptStatsSnapshot.h"
#include "kr5/analysis/StatisticsFileQueue.h"
#include "kr5/analysis/StatisticsFileText.h"

#include <QDateTime>

namespace {

// The labels are padded to 25 characters so that the values line up. The second line feed leaves a
// blank line after each product, and an unmeasurable product keeps its line, so the line count
// does not depend on the data.
void imdLine(QString& text, const char* label, const TFFTIMDProduct& product) {
  text += QLatin1String(label) + (product.Measurable ? ReportNumber(product.Amplitude, 6) : QStringLiteral("N/A")) +
          QStringLiteral("\n\n");
}

} // namespace

QByteArray TwoToneFFTStatisticsReportText(const FFTStatsSnapshot& snapshot, const QDateTime& time) {
  const TFFTStatistics& st = snapshot.Statistics;
  const int count = ReportedHarmonicCount(snapshot);
  QString text;
  AppendReportSettings(text, snapshot, time);
  AppendReportTone(text, QStringLiteral("Fundamental 1"), st.FundamentalFrequency, st.FundamentalBin,
                   st.FundamentalAmplitude);
  // Harmonic k + 1 is in entry k, so the loop starts at 1 and its first line is labelled harmonic
  // 2.
  for (int k = 1; k <= count; ++k) {
    AppendReportHarmonic(text, QStringLiteral("Tone 1 Harmonic %1:").arg(k + 1), st.PeakHarmonics[k],
                         st.IntegratedHarmonics[k]);
  }
  text += u'\n';
  AppendReportTone(text, QStringLiteral("Fundamental 2"), st.Tone2Frequency, st.Tone2Bin, st.Tone2Amplitude);
  for (int k = 1; k <= count; ++k) {
    AppendReportHarmonic(text, QStringLiteral("Tone 2 Harmonic %1:").arg(k + 1), st.PeakHarmonics2[k],
                         st.IntegratedHarmonics2[k]);
  }
  // The third-order sum products 2f1 + f2 and f1 + 2f2 are not reported.
  imdLine(text, "Peak IMD2 (1 + 1):       ", st.PeakIMD[0][0]);
  imdLine(text, "Peak IMD2 (1 - 1):       ", st.PeakIMD[0][1]);
  imdLine(text, "Peak IMD3 (2 - 1):       ", st.PeakIMD[1][2]);
  imdLine(text, "Peak IMD3 (1 - 2):       ", st.PeakIMD[1][3]);
  imdLine(text, "Integrated IMD2 (1 + 1): ", st.IntegratedIMD[0][0]);
  imdLine(text, "Integrated IMD2 (1 - 1): ", st.IntegratedIMD[0][1]);
  imdLine(text, "Integrated IMD3 (2 - 1): ", st.IntegratedIMD[1][2]);
  imdLine(text, "Integrated IMD3 (1 - 2): ", st.IntegratedIMD[1][3]);
  AppendReportFigures(text, snapshot);
  // The text holds bare line feeds up to here; the CR LF ends come with the conversion to bytes.
  return ReportFileBytes(text);
}

void WriteTwoToneFFTStatisticsReport(const QString& path, const FFTStatsSnapshot& snapshot,
                                     StatisticsFileQueue* queue) {
  if (!snapshot.HasPlotData)
    return;
  // Replace takes the queue as an argument because the queue may be null, which is its default.
  StatisticsFileQueue::Replace(queue, path, TextMadeLater(TwoToneFFTStatisticsReportText, snapshot));
}
