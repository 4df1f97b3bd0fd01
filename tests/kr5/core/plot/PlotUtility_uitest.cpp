/*
 * Checks the plot helpers that create annotation records and that sort and rescale limit areas. An
 * annotation belongs to the plot, while its record goes into the caller's list and points at it; a
 * limit likewise belongs to the plot and its area only points at it. The tests read the results
 * back through those pointers.
 */
#include "kr5/core/Utility.h"
#include "kr5/core/plot/PlotUtility.h"
#include "platform/plot/PlotSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TEST(PlotHelpers, AnnotationInfoObjectsStartAsUserAnnotations) {
  kr::PlotSurface plot;
  plot.SetBackgroundColor(QColor(10, 20, 30));
  plot.XAxis().SetScaleLinesColor(QColor(200, 100, 50));
  plot.AddAnnotation(); // one already there: the new one is added after it
  std::vector<AnnotationInfo*> list;
  auto* channel = reinterpret_cast<TFormPlotChannel*>(&list); // only compared
  AnnotationInfo* info =
      CreateAnnotationInfoObject(plot, channel, 0x00FF8040, kr::PlotReference::Channel, list, "Channel 2");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.back(), info);
  EXPECT_EQ(info->Channel, channel);
  ASSERT_EQ(plot.AnnotationCount(), 2);
  EXPECT_EQ(info->Annotation, plot.Annotation(1));
  const kr::PlotAnnotation& a = *info->Annotation;
  EXPECT_EQ(a.Reference(), kr::PlotReference::Channel);
  // The number holds blue in the high byte: 0x00FF8040 is blue FF, green 80, red 40, while QColor
  // takes red first.
  EXPECT_EQ(a.PenColor(), QColor(0x40, 0x80, 0xFF)); // 0x00BBGGRR
  EXPECT_EQ(a.BrushColor(), QColor(10, 20, 30));
  EXPECT_EQ(a.BrushStyle(), Qt::SolidPattern);
  EXPECT_EQ(a.PenStyle(), Qt::SolidLine);
  EXPECT_EQ(a.PenWidth(), 2);
  EXPECT_EQ(a.OuterMargin(), 5.0);
  EXPECT_TRUE(a.UserCanMove());
  EXPECT_TRUE(a.PopupEnabled());
  EXPECT_EQ(a.FontColor(), QColor(200, 100, 50));
  EXPECT_EQ(a.X(), 50.0);
  EXPECT_EQ(a.Y(), 50.0);
  EXPECT_EQ(a.ChannelName(), "Channel 2");
  EXPECT_EQ(a.TextLineAlignment(), kr::PlotHorizontalAlignment::Left);
  EXPECT_FALSE(a.SelectModeOnlyInteraction());

  // The record outlives the deletion of an annotation before it.
  plot.DeleteAnnotation(0);
  // Deleting index 0 moves the new annotation from 1 to 0 but leaves its address as it was. A
  // record can therefore keep the pointer, but an index would go stale.
  EXPECT_EQ(plot.Annotation(0), info->Annotation);
  // The list holds plain pointers, so whoever owns it must delete the records.
  for (AnnotationInfo* record : list)
    delete record;
}

TEST(PlotHelpers, AreasSortByLimitIndexAndScaleBetweenUnits) {
  kr::PlotSurface plot;
  std::vector<std::unique_ptr<TFFTArea>> areas;
  for (int index : {7, 2, 9, 2}) {
    auto area = std::make_unique<TFFTArea>();
    area->LimitIndex = index;
    areas.push_back(std::move(area));
  }
  EXPECT_EQ(InclusionAndExclusionAreaSort(areas[0].get(), areas[1].get()), 1);
  EXPECT_EQ(InclusionAndExclusionAreaSort(areas[1].get(), areas[2].get()), -1);
  EXPECT_EQ(InclusionAndExclusionAreaSort(areas[1].get(), areas[3].get()), 0);

  struct Case {
    int from, to;
    double line1, line2;
  };
  // The scale is 1000 per bin: from bins, 10 becomes 10 * 1000 = 10000; to bins, it becomes 10 /
  // 1000 = 0.01.
  const Case cases[] = {
      {0, 1, 10000.0, 20000.0},                     // bins to frequency
      {1, 0, 0.01, 0.02},                           // frequency to bins
      {1, 1, 10.0, 20.0},                           // unchanged
      {0, 0, 10.0, 20.0},       {2, 0, 0.01, 0.02}, // any non-bin unit counts as frequency
  };
  for (const Case& c : cases) {
    for (auto scale : {&ScaleExclusionAreaPositions, &ScaleInclusionAreaPositions}) {
      TFFTArea area;
      area.Limit = plot.Limit(plot.AddLimit());
      area.Limit->SetStyle(kr::PlotLimitStyle::BandX);
      area.Limit->SetLine1Position(10.0);
      area.Limit->SetLine2Position(20.0);
      area.XUnits = c.from;
      scale(area, c.to, 1000.0);
      EXPECT_DOUBLE_EQ(area.Limit->Line1Position(), c.line1) << c.from << "->" << c.to;
      EXPECT_DOUBLE_EQ(area.Limit->Line2Position(), c.line2);
      // After the call the positions are in the new unit while XUnits still names the old one, so
      // it must be updated separately.
      EXPECT_EQ(area.XUnits, c.from); // the caller keeps the unit
    }
  }
}

} // namespace
