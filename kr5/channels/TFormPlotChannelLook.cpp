/*
 * Controls how a channel appears on the plot: the colour and style of its trace, and the hiding
 * and removal of the marks, bands, lines, notes and FFT areas that go with it. Hiding leaves the
 * plot objects in place so that they can be shown again, while removal takes them off the plot and
 * frees their records. Most loops skip null entries, since an object need not have been created
 * yet. The Active flag decides whether a request to show areas has a visible effect.
 */
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/Utility.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotContext.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/channels/TPlotWindowServices.h"
#include "platform/plot/PlotSurface.h"

#include <QSlider>

#include <algorithm>

// The trace alone gets the colour blended with black by brightness. BaseColor and InvertedColor
// keep the unblended pair, from which the hover notes take their colours.
void TFormPlotChannel::SetChannelColor(TColor color, double brightness) {
  BaseColor = color;
  InvertedColor = InvertColor(color);
  PlotChannel->SetColor(ToQColor(BlendColors(color, 0x000000, brightness)));
}

// The style is stored even when no hover note exists yet.
void TFormPlotChannel::SetAnnotationBackgroundStyle(int style) {
  AnnotationBackgroundStyle = style;
  for (AnnotationInfo* hover : {HarmonicHover, IMDHover})
    if (hover)
      hover->Annotation->SetBrushStyle(GetAnnotationBrushStyle(style));
}

void TFormPlotChannel::ActionResetExecute(QObject*) {
  BaseColor = ResetColor;
  InvertedColor = InvertColor(BaseColor);
  PlotChannel->SetColor(ToQColor(BaseColor));
  PlotChannel->SetLineStyle(LineStyle);
  // Keeps the slider from signalling while it is put back to its maximum, so its change handling
  // doesn't run on top of the colour just set.
  const QSignalBlocker blocker(VrSliderChannel);
  VrSliderChannel->setValue(VrSliderChannel->maximum());
}

void TFormPlotChannel::NameChangeNotify() {
  if (PlotContext->Window)
    PlotContext->Window->ChannelNamesChanged();
}

void TFormPlotChannel::SetMarkupVisibility(bool visible) {
  // Marks are placed, and so shown, by their updates after an analysis; an
  // inactive channel shows none of them.
  if (visible)
    return;
  hideOverlays();
  for (AnnotationInfo* hover : {HarmonicHover, IMDHover})
    if (hover)
      hover->Annotation->SetVisible(false);
  // The areas need their own calls because hideOverlays doesn't reach them.
  HideFFTExclusionAreas();
  HideFFTInclusionAreas();
}

void TFormPlotChannel::hideOverlays() {
  for (TPlotLimitRef& band : ACPRBands)
    if (band.Limit)
      band.Limit->SetVisible(false);
  for (auto& table : HarmonicMarkers)
    for (THarmonicMarker& mark : table) {
      if (mark.Limit)
        mark.Limit->SetVisible(false);
      if (mark.Annotation)
        mark.Annotation->SetVisible(false);
    }
  // A generic lambda, so one body serves both sets of tables even if their types differ.
  auto hideIMD = [](auto& set) {
    for (auto& table : set)
      for (TIMDMarker& mark : table) {
        if (mark.Limit)
          mark.Limit->SetVisible(false);
        if (mark.Annotation)
          mark.Annotation->SetVisible(false);
      }
  };
  hideIMD(IMDMarkers2);
  hideIMD(IMDMarkers3);
  for (TPlotLimitRef* line : {&AverageNoiseLine, &NoiseFloorLine})
    if (line->Limit)
      line->Limit->SetVisible(false);
}

// The annotation list is shared by the plot's channels, so entries of other channels and null
// entries are left in it.
void TFormPlotChannel::removeChannelAnnotations() {
  std::vector<AnnotationInfo*>* annotations = PlotContext->Annotations;
  if (annotations == nullptr)
    return;
  std::erase_if(*annotations, [this](AnnotationInfo* info) {
    if (info == nullptr || info->Channel != this)
      return false;
    // The index is looked up by handle for each entry, as an earlier deletion may have shifted it.
    // This has to happen before info is deleted, because the handle is reached through it.
    const int index = Plot->IndexOfAnnotation(info->Annotation->Handle());
    if (index >= 0)
      Plot->DeleteAnnotation(index);
    delete info;
    return true;
  });
}

// The marks, bands and lines below are placed from the channel's FFT results
// by the overlay updates; until a channel has them drawn they stay hidden.
void TFormPlotChannel::UpdateHarmonicMarkers() {}
void TFormPlotChannel::UpdateIMDMarkers() {}
void TFormPlotChannel::UpdateACPRBands() {}
void TFormPlotChannel::UpdateNoiseLines() {}
void TFormPlotChannel::UpdateHistogramOverlay() {}
void TFormPlotChannel::SetPlotXAxisExtent() {}

void TFormPlotChannel::UpdateExclusionAreas() {}
void TFormPlotChannel::UpdateInclusionAreas() {}

namespace {

void showAreas(const std::vector<TFFTArea*>& areas, bool visible) {
  for (TFFTArea* area : areas)
    if (area && area->Limit)
      area->Limit->SetVisible(visible);
}

// Takes each area's limit off the plot before freeing the record that leads to it. The list is
// emptied at the end, so no pointer to a freed area remains.
void removeAreas(kr::PlotSurface& plot, std::vector<TFFTArea*>& areas) {
  for (TFFTArea* area : areas) {
    if (area && area->Limit) {
      const int index = plot.IndexOfLimit(area->Limit->Handle());
      if (index >= 0)
        plot.DeleteLimit(index);
    }
    delete area;
  }
  areas.clear();
}

} // namespace

// Passing Active means that this call hides the areas when the channel is inactive.
void TFormPlotChannel::ShowFFTExclusionAreas() { showAreas(ExclusionAreas, Active); }
void TFormPlotChannel::HideFFTExclusionAreas() { showAreas(ExclusionAreas, false); }
void TFormPlotChannel::ShowFFTInclusionAreas() { showAreas(InclusionAreas, Active); }
void TFormPlotChannel::HideFFTInclusionAreas() { showAreas(InclusionAreas, false); }
void TFormPlotChannel::RemoveFFTExclusionAreas() { removeAreas(*Plot, ExclusionAreas); }
void TFormPlotChannel::RemoveFFTInclusionAreas() { removeAreas(*Plot, InclusionAreas); }
