/*
 * Makes the lines and labels of the intermodulation products once, in Attach, and afterwards only
 * sets their text and place and shows or hides them. Update hides everything first and then shows
 * marks of one set, so nothing stays from the set or order chosen before. Attach has to run first:
 * until it has set plot_, Update returns at once.
 */
#include "kr5/channels/overlays/TIMDMarksOverlay.h"
#include "kr5/channelmodel/PlotTypeTable.h"

#include "kr5/channelmodel/TChannelModel.h"
#include "kr5/channels/overlays/ChannelMarkView.h"
#include "kr5/channels/overlays/MarkObjects.h"
#include "platform/plot/PlotSurface.h"

#include <utility>

TIMDMarksOverlay::TIMDMarksOverlay(const TFormPlotChannel& channel, QColor penColor, QString channelName)
    : channel_(channel), penColor_(penColor), channelName_(std::move(channelName)) {}

void TIMDMarksOverlay::Attach(kr::PlotSurface& plot, int layer) {
  plot_ = &plot;
  auto addLine = [&plot, layer](TIMDMarker& mark) {
    mark.Limit = AddMarkLine(plot, mark.LimitIndex, layer, QStringLiteral("IMDLimitLine"));
  };
  auto addLabel = [this, &plot](TIMDMarker& mark) {
    mark.Annotation = AddMarkLabel(plot, penColor_, channelName_, QStringLiteral("IMDAnnotation"));
  };
  // Both sets hold the same number of marks, so one index serves the two: 2 x 2 of the second
  // order and 2 x 4 of the third make 12 lines and 12 labels.
  auto addSet = [&](auto& set) {
    for (std::size_t j = 0; j < set[0].size(); ++j) {
      addLine(set[0][j]);
      addLine(set[1][j]);
      addLabel(set[0][j]);
      addLabel(set[1][j]);
    }
  };
  addSet(Marks2);
  addSet(Marks3);
}

void TIMDMarksOverlay::Update(const TChannelModel& model) {
  if (plot_ == nullptr)
    return;
  const ChannelMarkView view = MarkViewOf(channel_);
  const bool twoTone = PlotTypeOf(view.PlotType).TwoTone && view.Shown;
  const bool show2 = twoTone && view.Settings.Display2ndOrderIMD;
  const bool show3 = twoTone && view.Settings.Display3rdOrderIMD;
  plot_->BeginUpdate();
  hideAll();
  if ((show2 || show3) && view.HasPoints) {
    const int set = view.Settings.Integrated ? 1 : 0;
    const TFFTIMDTable& products =
        view.Settings.Integrated ? model.FFTStatistics.IntegratedIMD : model.FFTStatistics.PeakIMD;
    // One row serves both orders, measured with a second-order label's font even when only the
    // third order shows.
    const double row = MarkLabelRow(*plot_, Marks2[set][0].Annotation->Font());
    auto place = [&](auto& marks, const auto& values, int order) {
      // Mark j takes product j, so Order2 needs at least two entries and Order3 four.
      for (std::size_t j = 0; j < marks.size(); ++j) {
        marks[j].Annotation->SetText(QStringLiteral(" IMD-%1 ").arg(order));
        ShowMark(*marks[j].Limit, *marks[j].Annotation,
                 MarkPosition(values[j].Bin, view.BinWidth, view.Settings.XAxisFrequency), row, view.MarkColor);
      }
    };
    if (show2)
      place(Marks2[set], products.Order2, 2);
    if (show3)
      place(Marks3[set], products.Order3, 3);
  }
  plot_->EndUpdate();
}

void TIMDMarksOverlay::SetShown(bool shown) {
  // True shows nothing by itself: which marks belong on the plot depends on settings that Update
  // reads.
  if (!shown)
    hideAll();
}

void TIMDMarksOverlay::hideAll() {
  auto hide = [](auto& set) {
    for (auto& table : set)
      for (TIMDMarker& mark : table) {
        // The pointers are null until Attach, and SetShown(false) gets here without testing plot_.
        if (mark.Limit)
          mark.Limit->SetVisible(false);
        if (mark.Annotation)
          mark.Annotation->SetVisible(false);
      }
  };
  hide(Marks2);
  hide(Marks3);
}
