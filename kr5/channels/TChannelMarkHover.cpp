/*
 * Turns a plot handle under the mouse into a readout for the harmonic or intermodulation mark it
 * belongs to. Both displays start the hover at the cursor, search the mark tables of the mode in
 * force, integrated or peak, then read the value at the same index in the FFT statistics and open
 * the readout on that mark's annotation. The index is all that ties a mark to its value, so the
 * tables must stay parallel.
 */
#include "kr5/channels/TChannelMarkHover.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "platform/plot/PlotSurface.h"

#include <QCursor>

#include <algorithm>
#include <cmath>

namespace {

// A mark is hovered over by its line or by its label.
template <class Marker> bool hovered(const Marker& mark, kr::PlotHandle handle) {
  // The empty handle is ruled out first, so that a line or label without a handle of its own can't
  // match it.
  return handle != kr::NoPlotHandle &&
         ((mark.Limit && mark.Limit->Handle() == handle) || (mark.Annotation && mark.Annotation->Handle() == handle));
}

// Entry 0 is the fundamental and entry k is harmonic k + 1, so entry 1 reads "Harmonic 2". Tone 1
// is named only on two-tone plots, where it needs telling apart.
QString harmonicTitle(int entry, bool toneTwo, bool twoTonePlot) {
  if (toneTwo) {
    if (entry == 0)
      return QStringLiteral("Fundamental 2");
    if (entry == TFFTStatistics::kSpurEntry)
      return QStringLiteral("Tone 2 SFDR");
    return QStringLiteral("Tone 2 Harmonic %1").arg(entry + 1);
  }
  if (entry == 0)
    return twoTonePlot ? QStringLiteral("Fundamental 1") : QStringLiteral("Fundamental");
  if (entry == TFFTStatistics::kSpurEntry)
    return twoTonePlot ? QStringLiteral("Tone 1 SFDR") : QStringLiteral("SFDR");
  return (twoTonePlot ? QStringLiteral("Tone 1 Harmonic %1") : QStringLiteral("Harmonic %1")).arg(entry + 1);
}

} // namespace

TChannelMarkHover::TChannelMarkHover(TFormPlotChannel& channel) : channel_(channel) {}

void TChannelMarkHover::DisplayHarmonicAnnotation(kr::PlotHandle mark) {
  const TMethodLog log(channel_.Logger, "DisplayHarmonicAnnotation");
  if (!channel_.Active)
    return;
  // Comes before the search, so it also happens when the handle hits no mark and no readout is
  // opened.
  channel_.HarmonicHover.BeginHover(QCursor::pos());
  const TFFTControlSettings defaults;
  const TFFTControlSettings& settings =
      channel_.PlotContext->FFTControls ? *channel_.PlotContext->FFTControls : defaults;
  const TFFTStatistics& s = channel_.Model.FFTStatistics;
  const bool integrated = settings.Integrated;
  const bool twoTone = PlotTypeOf(channel_.PlotContext->PlotType).TwoTone;
  // Values and marks are chosen by the same flag, which keeps one index valid for both.
  const auto& values1 = integrated ? s.IntegratedHarmonics : s.PeakHarmonics;
  const auto& values2 = integrated ? s.IntegratedHarmonics2 : s.PeakHarmonics2;
  const auto& marks1 = channel_.HarmonicMarks.Marks[THarmonicMarksOverlay::Table(integrated, false)];
  const auto& marks2 = channel_.HarmonicMarks.Marks[THarmonicMarksOverlay::Table(integrated, true)];
  // At least 1 even when no harmonics were counted. The loop below includes the count itself: a
  // count of 5 tests entries 0 to 5.
  const int count = std::clamp(s.HarmonicCount, 1, TFFTStatistics::kMaxHarmonicCount);

  int entry = -1;
  bool toneTwo = false;
  for (int k = 0; k <= count && entry < 0; ++k) {
    if (hovered(marks1[k], mark)) {
      entry = k;
    } else if (twoTone && hovered(marks2[k], mark)) {
      entry = k;
      toneTwo = true;
    }
  }
  // The spur has its own entry and is tested last, so it wins over a harmonic found above; toneTwo
  // is therefore set anew in both branches.
  const int spur = TFFTStatistics::kSpurEntry;
  if (hovered(marks1[spur], mark)) {
    entry = spur;
    toneTwo = false;
  } else if (twoTone && hovered(marks2[spur], mark)) {
    entry = spur;
    toneTwo = true;
  }
  if (entry < 0) {
    if (channel_.Logger)
      channel_.Logger->Info("DisplayHarmonicAnnotation: Hiding annotation");
    return;
  }
  if (channel_.Logger)
    channel_.Logger->Info("DisplayHarmonicAnnotation: Displaying annotation");
  const TFFTHarmonic& value = (toneTwo ? values2 : values1)[entry];
  // A fundamental stands at its fractional bin, shown rounded.
  double bin = value.Bin;
  // Adding 0.5 and truncating rounds to the nearest bin: 1234.6 shows as 1235 and 1234.4 as 1234.
  // The other entries show their stored bin.
  if (entry == 0)
    bin = std::trunc((toneTwo ? s.Tone2Bin : s.FundamentalBin) + 0.5);
  const QStringList lines{harmonicTitle(entry, toneTwo, twoTone),
                          FormatValue(QStringLiteral("Frequency: %0.0n Hz"), value.Frequency),
                          FormatValue(QStringLiteral("Bin:       %0.0n"), bin),
                          value.Measurable ? FormatValue(QStringLiteral("Amplitude: %0.3n dB"), value.Amplitude)
                                           : QStringLiteral("Amplitude: N/A")};
  channel_.HarmonicHover.Open((toneTwo ? marks2 : marks1)[entry].Annotation, lines);
}

void TChannelMarkHover::DisplayIMDAnnotation(kr::PlotHandle mark) {
  const TMethodLog log(channel_.Logger, "DisplayIMDAnnotation");
  if (!channel_.Active)
    return;
  channel_.IMDHover.BeginHover(QCursor::pos());
  // Without FFT controls the integrated products are used. Set 1 holds the integrated marks, set 0
  // the peak ones.
  const bool integrated = channel_.PlotContext->FFTControls == nullptr || channel_.PlotContext->FFTControls->Integrated;
  const int set = integrated ? 1 : 0;
  const TFFTIMDTable& products =
      integrated ? channel_.Model.FFTStatistics.IntegratedIMD : channel_.Model.FFTStatistics.PeakIMD;
  const TIMDMarker* hit = nullptr;
  const TFFTIMDProduct* value = nullptr;
  int order = 0;
  // Second-order marks are searched before third-order ones and the first hit ends both loops.
  // Mark j belongs to product j of the same order.
  for (std::size_t j = 0; j < channel_.IMDMarks.Marks2[set].size() && hit == nullptr; ++j)
    if (hovered(channel_.IMDMarks.Marks2[set][j], mark)) {
      hit = &channel_.IMDMarks.Marks2[set][j];
      value = &products.Order2[j];
      order = 2;
    }
  for (std::size_t j = 0; j < channel_.IMDMarks.Marks3[set].size() && hit == nullptr; ++j)
    if (hovered(channel_.IMDMarks.Marks3[set][j], mark)) {
      hit = &channel_.IMDMarks.Marks3[set][j];
      value = &products.Order3[j];
      order = 3;
    }
  if (hit == nullptr) {
    if (channel_.Logger)
      channel_.Logger->Info("DisplayIMDAnnotation: Hiding annotation");
    return;
  }
  if (channel_.Logger)
    channel_.Logger->Info("DisplayIMDAnnotation: Displaying annotation");
  // A product that could not be measured still shows its frequency and bin, with N/A as amplitude.
  const QStringList lines{order == 2 ? QStringLiteral("2nd Order IMD") : QStringLiteral("3rd Order IMD"),
                          FormatValue(QStringLiteral("Frequency: %0.0n"), value->Frequency),
                          FormatValue(QStringLiteral("Bin:       %0.0n"), value->Bin),
                          value->Measurable ? FormatValue(QStringLiteral("Amplitude: %0.3n"), value->Amplitude)
                                            : QStringLiteral("Amplitude: N/A")};
  channel_.IMDHover.Open(hit->Annotation, lines);
}
