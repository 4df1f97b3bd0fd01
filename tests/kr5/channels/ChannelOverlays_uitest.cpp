#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/overlays/TFFTAreasOverlay.h"
#include "kr5/channels/overlays/THarmonicMarksOverlay.h"
#include "platform/plot/PlotSurface.h"

#include <gtest/gtest.h>

namespace {

TEST(ChannelOverlays, HarmonicMarksAttachHiddenAndHideWithTheMarkup) {
  kr::PlotSurface plot;
  THarmonicMarksOverlay marks(Qt::red, "Channel 1");
  marks.Attach(plot, 96);
  EXPECT_EQ(plot.LimitCount(), 4 * TFFTStatistics::kHarmonicEntries);
  THarmonicMarker& mark = marks.Marks[2][3];
  EXPECT_FALSE(mark.Limit->Visible());
  EXPECT_EQ(mark.Limit->Layer(), 96);
  EXPECT_EQ(mark.Annotation->ChannelName(), "Channel 1");
  mark.Limit->SetVisible(true);
  mark.Annotation->SetVisible(true);
  marks.SetShown(true);
  EXPECT_TRUE(mark.Limit->Visible());
  marks.SetShown(false);
  EXPECT_FALSE(mark.Limit->Visible());
  EXPECT_FALSE(mark.Annotation->Visible());
}

TEST(ChannelOverlays, FFTAreasGiveTheMasksShowAndGoWithTheirLimits) {
  kr::PlotSurface plot;
  TFFTControlSettings controls;
  controls.XAxisFrequency = false;
  TPlotContext context;
  context.FFTControls = &controls;
  TFFTAreasOverlay areas(context, nullptr);
  areas.Attach(plot, 0);
  auto add = [&plot](std::vector<TFFTArea*>& list, double from, double to) {
    auto* area = new TFFTArea;
    area->Limit = plot.Limit(plot.AddLimit());
    area->Limit->SetStyle(kr::PlotLimitStyle::BandX);
    area->Limit->SetLine1Position(from);
    area->Limit->SetLine2Position(to);
    list.push_back(area);
  };
  std::vector<std::uint8_t> mask;
  areas.UpdateInclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, std::vector<std::uint8_t>(8, 1)); // no inclusion area keeps every bin
  add(areas.ExclusionAreas, 1.0, 2.0);
  add(areas.InclusionAreas, 4.0, 6.0);
  areas.UpdateExclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 1, 1, 0, 0, 0, 0, 0}));
  areas.UpdateInclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 0, 0, 0, 1, 1, 1, 0}));
  controls.IgnoreExclusionMasks = true;
  areas.UpdateExclusionMask(8, 1.0, mask);
  EXPECT_EQ(mask, std::vector<std::uint8_t>(8, 0));

  areas.SetShown(true);
  EXPECT_TRUE(areas.ExclusionAreas[0]->Limit->Visible());
  areas.SetShown(false);
  EXPECT_FALSE(areas.InclusionAreas[0]->Limit->Visible());
  areas.Remove();
  EXPECT_TRUE(areas.ExclusionAreas.empty());
  EXPECT_EQ(plot.LimitCount(), 0);
}

} // namespace
