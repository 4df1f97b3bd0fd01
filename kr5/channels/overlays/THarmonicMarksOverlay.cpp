/*
 * Shows the harmonics, fundamentals and SFDR of a spectrum as lines with labels. Attach creates a
 * hidden mark for each entry of all four tables, so Update never adds objects: it picks the tables
 * of the chosen method, places and labels the marks that apply and collects them in a list. Labels
 * are then staggered, and every mark missing from the list is hidden. The whole pass runs between
 * BeginUpdate and EndUpdate, so any new early return must keep the two paired.
 */
#include "kr5/channels/overlays/THarmonicMarksOverlay.h"
#include "kr5/channelmodel/PlotTypeTable.h"

#include "kr5/channelmodel/TChannelModel.h"
#include "kr5/channels/overlays/ChannelMarkView.h"
#include "kr5/channels/overlays/MarkObjects.h"
#include "platform/plot/PlotSurface.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Initial label texts of the harmonic marks, tone-1 or tone-2 table.
QString harmonicLabel(bool toneTwo, int entry) {
  if (entry == 0)
    return toneTwo ? QStringLiteral(" F2 ") : QStringLiteral(" F ");
  if (entry == TFFTStatistics::kSpurEntry)
    return toneTwo ? QStringLiteral(" SFDR 2 ") : QStringLiteral(" SFDR ");
  // Entry 1 is the second harmonic, hence the added 1.
  return toneTwo ? QStringLiteral(" H2_%1 ").arg(entry + 1) : QStringLiteral(" H%1 ").arg(entry + 1);
}

// Only the fundamentals' labels follow the layer given to Attach; the SFDR labels and the other
// harmonics use fixed layers.
int labelLayer(int entry, int layer) {
  if (entry == 0)
    return layer;
  return entry == TFFTStatistics::kSpurEntry ? 112 : kr::PlotDefaultLayer;
}

} // namespace

THarmonicMarksOverlay::THarmonicMarksOverlay(const TFormPlotChannel& channel, QColor penColor, QString channelName)
    : channel_(channel), penColor_(penColor), channelName_(std::move(channelName)) {}

void THarmonicMarksOverlay::Attach(kr::PlotSurface& plot, int layer) {
  plot_ = &plot;
  // Tables in the order the marks are added: peak tone 1, integrated tone 1,
  // peak tone 2, integrated tone 2.
  const int order[kTables] = {0, 2, 1, 3};
  for (int entry = 0; entry < TFFTStatistics::kHarmonicEntries; ++entry) {
    for (const int table : order) {
      THarmonicMarker& mark = Marks[table][entry];
      mark.Limit = AddMarkLine(plot, mark.LimitIndex, layer, QStringLiteral("HarmonicLimitLine"));
    }
    for (const int table : order) {
      THarmonicMarker& mark = Marks[table][entry];
      mark.Annotation = AddMarkLabel(plot, penColor_, channelName_, QStringLiteral("HarmonicsAnnotation"));
      // Odd table numbers belong to tone 2, as Table computes them: integrated tone 2 is 2 + 1 =
      // 3.
      mark.Annotation->SetText(harmonicLabel(table == 1 || table == 3, entry));
      mark.Annotation->SetLayer(labelLayer(entry, layer));
    }
  }
}

void THarmonicMarksOverlay::Update(const TChannelModel& model) {
  // Attach sets plot_ and fills every mark, so past this check the marks' pointers can be used
  // without further tests.
  if (plot_ == nullptr)
    return;
  const ChannelMarkView view = MarkViewOf(channel_);
  plot_->BeginUpdate();
  // The marks shown are collected and every other one hides at the end, so
  // that no mark of another method, tone or harmonic count stays behind and
  // a mark shown again is not hidden and shown on every block.
  std::vector<const THarmonicMarker*> shown;
  const auto show = [&](THarmonicMarker& mark, double position, double row, const QColor& color) {
    ShowMark(*mark.Limit, *mark.Annotation, position, row, color);
    shown.push_back(&mark);
  };
  if (view.Spectrum() && view.Settings.DisplayHarmonicLabels && view.Shown && view.HasPoints) {
    const TFFTStatistics& s = model.FFTStatistics;
    const bool integrated = view.Settings.Integrated;
    const bool twoTone = PlotTypeOf(view.PlotType).TwoTone;
    const bool frequency = view.Settings.XAxisFrequency;
    const auto& values1 = integrated ? s.IntegratedHarmonics : s.PeakHarmonics;
    const auto& values2 = integrated ? s.IntegratedHarmonics2 : s.PeakHarmonics2;
    auto& marks1 = Marks[Table(integrated, false)];
    auto& marks2 = Marks[Table(integrated, true)];
    // Keeps the table index in range whatever the results hold. The loop includes count itself: a
    // count of 5 shows the fundamental and H2 to H6.
    const int count = std::clamp(s.HarmonicCount, 1, TFFTStatistics::kMaxHarmonicCount);
    // One font serves for all marks, since AddMarkLabel gives every label the same size.
    const double row = MarkLabelRow(*plot_, Marks[0][0].Annotation->Font());
    const int spur = TFFTStatistics::kSpurEntry;
    bool sfdrTaken = false;
    for (int k = 0; k <= count; ++k) {
      const double position1 = k == 0 ? MarkPosition(s.FundamentalBin, view.BinWidth, frequency)
                                      : MarkPosition(values1[k].Bin, view.BinWidth, frequency);
      THarmonicMarker& mark1 = marks1[k];
      // The text is set again on each update, because an earlier one may have left an SFDR suffix
      // or the naming of the other plot type.
      if (k == 0)
        mark1.Annotation->SetText(twoTone ? QStringLiteral(" F1 ") : QStringLiteral(" F "));
      // When the spur entry holds exactly the same bin as this entry, the two share one mark with
      // a combined label, and no separate SFDR mark is placed below.
      if (values1[k].Bin == values1[spur].Bin) {
        sfdrTaken = true;
        mark1.Annotation->SetText(twoTone ? QStringLiteral(" H1-%1/SFDR ").arg(k + 1)
                                          : QStringLiteral(" H%1/SFDR ").arg(k + 1));
      } else if (k > 0) {
        mark1.Annotation->SetText(twoTone ? QStringLiteral(" H1-%1 ").arg(k + 1) : QStringLiteral(" H%1 ").arg(k + 1));
      }
      show(mark1, position1, row, view.MarkColor);
      // Tone 2 marks are not collected on a one-tone plot, so any left from a two-tone plot are
      // hidden at the end.
      if (!twoTone)
        continue;
      const double position2 = k == 0 ? MarkPosition(s.Tone2Bin, view.BinWidth, frequency)
                                      : MarkPosition(values2[k].Bin, view.BinWidth, frequency);
      THarmonicMarker& mark2 = marks2[k];
      // A match in the tone 2 table changes only the label; whether the separate SFDR mark appears
      // depends on tone 1 alone.
      if (values2[k].Bin == values2[spur].Bin)
        mark2.Annotation->SetText(QStringLiteral(" H2-%1/SFDR ").arg(k + 1));
      else if (k > 0)
        mark2.Annotation->SetText(QStringLiteral(" H2-%1 ").arg(k + 1));
      show(mark2, position2, row, view.MarkColor);
    }
    // The list order is the priority for staggering: lower entries first, and within an entry tone
    // 1 before tone 2.
    std::vector<kr::PlotAnnotation*> labels;
    for (int k = 0; k <= count; ++k)
      for (auto* marks : {&marks1, &marks2})
        labels.push_back((*marks)[k].Annotation);
    // The count is at least 1, so the list already has four labels or more and inserting at index
    // 1 is valid. There the spur's label comes right after the tone 1 fundamental and ahead of the
    // rest.
    if (!sfdrTaken) {
      THarmonicMarker& mark = marks1[spur];
      mark.Annotation->SetText(QStringLiteral(" SFDR "));
      show(mark, MarkPosition(values1[spur].Bin, view.BinWidth, frequency), row, view.MarkColor);
      // The spur's label gives way to the fundamental's, then the harmonics'.
      labels.insert(labels.begin() + 1, mark.Annotation);
    }
    StaggerMarkLabels(*plot_, labels);
  }
  hideAllBut(shown);
  plot_->EndUpdate();
}

// Only hiding acts at once; which marks to show again is decided by the next Update.
void THarmonicMarksOverlay::SetShown(bool shown) {
  if (!shown)
    hideAllBut({});
}

// Marks are matched by address, so the list must point into Marks itself, not at copies. The null
// checks let this run before Attach has created the objects.
void THarmonicMarksOverlay::hideAllBut(const std::vector<const THarmonicMarker*>& shown) {
  for (auto& table : Marks)
    for (THarmonicMarker& mark : table) {
      if (std::ranges::find(shown, &mark) != shown.end())
        continue;
      if (mark.Limit)
        mark.Limit->SetVisible(false);
      if (mark.Annotation)
        mark.Annotation->SetVisible(false);
    }
}
