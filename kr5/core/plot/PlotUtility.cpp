/*
 * Adds a preset annotation to a plot surface and converts the two limit lines of an FFT area
 * between bins and frequency. Both public scaling functions forward to one helper that works on
 * the TFFTArea part of either area kind. The helper reads the old unit from the area itself, so it
 * must run before the caller updates XUnits.
 */
#include "kr5/core/plot/PlotUtility.h"

#include "kr5/core/TMethodLog.h"
#include "kr5/core/Utility.h"
#include "platform/plot/PlotSurface.h"

#include <QColor>

namespace {

// Red is taken from the lowest byte, then green and blue: 0x0000FF gives pure red. Bits above the
// lower 24 are ignored.
QColor toQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

void scaleAreaPositions(TFFTArea& area, int newUnits, double binWidth) {
  if (!area.Limit)
    return;
  double factor = 0.0;
  // With a bin width of 50, a line at bin 20 moves to 1000; the way back multiplies by 1/50, so
  // binWidth must not be zero.
  if (area.XUnits == 0 && newUnits == 1)
    factor = binWidth;
  else if (area.XUnits != 0 && newUnits == 0)
    factor = 1.0 / binWidth;
  else
    return;
  area.Limit->SetLine1Position(area.Limit->Line1Position() * factor);
  area.Limit->SetLine2Position(area.Limit->Line2Position() * factor);
}

} // namespace

AnnotationInfo* CreateAnnotationInfoObject(kr::PlotSurface& plot, TFormPlotChannel* channel, TColor penColor,
                                           kr::PlotReference reference, std::vector<AnnotationInfo*>& list,
                                           const QString& channelName) {
  const TMethodLog log(UtilityModuleInitialised ? UtilityLogger : nullptr, "CreateAnnotationInfoObject");
  auto* info = new AnnotationInfo;
  info->Annotation = plot.Annotation(plot.AddAnnotation());
  info->Channel = channel;
  kr::PlotAnnotation& a = *info->Annotation;
  a.SetReference(reference);
  a.SetPenColor(toQColor(penColor));
  a.SetBrushColor(plot.BackgroundColor());
  a.SetBrushStyle(Qt::SolidPattern);
  a.SetPenStyle(Qt::SolidLine);
  a.SetPenWidth(2);
  a.SetOuterMargin(5);
  a.SetUserCanMove(true);
  a.SetPopupEnabled(true);
  a.SetFontColor(plot.XAxis().ScaleLinesColor());
  a.SetPosition(50.0, 50.0);
  a.SetChannelName(channelName);
  a.SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  a.SetSelectModeOnlyInteraction(false);
  list.push_back(info);
  return info;
}

void ScaleExclusionAreaPositions(TExclusionAreaInfo& area, int newUnits, double binWidth) {
  scaleAreaPositions(area, newUnits, binWidth);
}

void ScaleInclusionAreaPositions(TInclusionAreaInfo& area, int newUnits, double binWidth) {
  scaleAreaPositions(area, newUnits, binWidth);
}
