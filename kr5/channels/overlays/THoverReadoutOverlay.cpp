#include "kr5/channels/overlays/THoverReadoutOverlay.h"

#include "kr5/core/Utility.h"
#include "platform/plot/PlotSurface.h"

#include <utility>

THoverReadoutOverlay::THoverReadoutOverlay(TFormPlotChannel* channel, QString name, QColor penColor,
                                           QString channelName)
    : name_(std::move(name)), penColor_(penColor), channelName_(std::move(channelName)) {
  info_.Channel = channel;
}

THoverReadoutOverlay::~THoverReadoutOverlay() {
  if (plot_ == nullptr || info_.Annotation == nullptr)
    return;
  const int index = plot_->IndexOfAnnotation(info_.Annotation->Handle());
  if (index >= 0)
    plot_->DeleteAnnotation(index);
}

void THoverReadoutOverlay::Attach(kr::PlotSurface& plot, int layer) {
  plot_ = &plot;
  info_.Annotation = plot.Annotation(plot.AddAnnotation());
  kr::PlotAnnotation& box = *info_.Annotation;
  box.SetStyle(kr::PlotAnnotationStyle::TextBox);
  box.SetReference(kr::PlotReference::XChannelYDataView);
  box.SetBrushColor(plot.BackgroundColor());
  box.SetBrushStyle(Qt::SolidPattern);
  QFont font(QStringLiteral("Liberation Mono"));
  box.SetFont(font);
  box.SetFontColor(penColor_);
  box.SetLayer(layer);
  box.SetName(name_);
  box.SetOuterMargin(4.0);
  box.SetTextMargins(2.0, 2.0);
  box.SetPenStyle(Qt::SolidLine);
  box.SetPenWidth(1);
  box.SetPenColor(penColor_);
  box.SetUserCanMove(false);
  box.SetPopupEnabled(false);
  box.SetChannelName(channelName_);
  box.SetAlignment(kr::PlotHorizontalAlignment::Left, kr::PlotVerticalAlignment::Top);
  box.SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  box.SetSelectModeOnlyInteraction(false);
  box.SetVisible(false);
}

// The box shows what the pointer hovers over, not the analysis.
void THoverReadoutOverlay::Update(const TChannelModel&) {}

void THoverReadoutOverlay::SetShown(bool shown) {
  if (!shown && info_.Annotation)
    info_.Annotation->SetVisible(false);
}

void THoverReadoutOverlay::SetBackgroundStyle(int style) {
  if (info_.Annotation)
    info_.Annotation->SetBrushStyle(GetAnnotationBrushStyle(style));
}

kr::PlotAnnotation* THoverReadoutOverlay::Annotation() const { return info_.Annotation; }
