/*
 * Shows a text box beside a mark's label while the pointer rests on it. BeginHover records the
 * cursor position, Open fills and shows the box and starts the timer, and each Tick compares the
 * cursor with the recorded position and closes the box once it has moved. While the box is open
 * the hovered label is raised to the box's layer; closing puts it back on its usual one.
 */
#include "kr5/channels/overlays/THoverReadoutOverlay.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/Utility.h"
#include "platform/plot/PlotSurface.h"

#include <QCursor>

#include <algorithm>
#include <utility>

THoverReadoutOverlay::THoverReadoutOverlay(TFormPlotChannel* channel, QString name, QColor penColor,
                                           QString channelName, int labelLayer, LogTexts logTexts)
    : name_(std::move(name)), penColor_(penColor), channelName_(std::move(channelName)), labelLayer_(labelLayer),
      logTexts_(logTexts) {
  info_.Channel = channel;
  Timer.setInterval(kTickMs);
  // The timer is only configured here; it runs from Open until the pointer moves or the overlay is
  // hidden.
  QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(QCursor::pos()); });
}

// Removes the box from the surface, so an attached surface must still exist when the overlay is
// destroyed.
THoverReadoutOverlay::~THoverReadoutOverlay() {
  if (plot_ == nullptr || info_.Annotation == nullptr)
    return;
  const int index = plot_->IndexOfAnnotation(info_.Annotation->Handle());
  if (index >= 0)
    plot_->DeleteAnnotation(index);
}

void THoverReadoutOverlay::Attach(kr::PlotSurface& plot, int layer) {
  plot_ = &plot;
  // Kept because Open and Tick raise the hovered label to this same layer.
  layer_ = layer;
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

// Hiding ends the hover completely: the timer stops and the label is lowered and forgotten.
// Showing does nothing, because the box opens only through Open.
void THoverReadoutOverlay::SetShown(bool shown) {
  if (shown || info_.Annotation == nullptr)
    return;
  info_.Annotation->SetVisible(false);
  Timer.stop();
  if (HoveredLabel)
    HoveredLabel->SetLayer(labelLayer_);
  HoveredLabel = nullptr;
}

void THoverReadoutOverlay::SetBackgroundStyle(int style) {
  if (info_.Annotation)
    info_.Annotation->SetBrushStyle(GetAnnotationBrushStyle(style));
}

void THoverReadoutOverlay::SetColors(const QColor& font, const QColor& pen) {
  if (info_.Annotation == nullptr)
    return;
  info_.Annotation->SetFontColor(font);
  info_.Annotation->SetPenColor(pen);
}

kr::PlotAnnotation* THoverReadoutOverlay::Annotation() const { return info_.Annotation; }

bool THoverReadoutOverlay::IsOpen() const { return info_.Annotation && info_.Annotation->Visible(); }

// Must come before Open, which neither lowers a previously hovered label nor records the cursor;
// with an outdated position the first Tick would close the box. The position has to be in global
// screen coordinates, as the timer compares it with QCursor::pos().
void THoverReadoutOverlay::BeginHover(const QPoint& cursor) {
  if (HoveredLabel)
    HoveredLabel->SetLayer(labelLayer_);
  HoveredLabel = nullptr;
  HoverCursor = cursor;
}

void THoverReadoutOverlay::Open(kr::PlotAnnotation* label, const QStringList& lines) {
  if (plot_ == nullptr || info_.Annotation == nullptr || label == nullptr)
    return;
  kr::PlotAnnotation& box = *info_.Annotation;
  // Margin and pen count on both sides: with the values set in Attach, 2 * (4 + 1) adds 10 pixels
  // to the widest line.
  const double frame = 2.0 * (box.OuterMargin() + box.PenWidth());
  double widest = 0.0;
  for (const QString& line : lines)
    widest = std::max(widest, plot_->TextExtent(line, box.Font()).width());
  const double width = widest + frame;
  const kr::PlotAxis& axis = plot_->XAxis();
  double x = label->X();
  const double pixel = axis.PositionToPixels(x);
  const double right = axis.PositionToPixels(axis.Max());
  // Shifts the box left just far enough to end kRightGap before the right end of the axis. With
  // that end at pixel 800 and a box 150 wide at pixel 700, it starts at 650 less the gap.
  if (pixel + width > right - kRightGap)
    x = axis.PixelsToPosition(pixel - (pixel + width - right + kRightGap));
  plot_->BeginUpdate();
  box.SetText(lines.join(QLatin1Char('\r')));
  box.SetPosition(x, label->Y());
  HoveredLabel = label;
  label->SetLayer(layer_);
  box.SetVisible(true);
  plot_->EndUpdate();
  // Starting a running timer restarts its interval, so a newly opened box gets a full tick before
  // the first check.
  Timer.start(kTickMs);
}

void THoverReadoutOverlay::Tick(const QPoint& cursor) {
  TMyCodeSiteObject* logger = info_.Channel ? info_.Channel->Logger : nullptr;
  const TMethodLog log(logger, logTexts_.Timer);
  // Any difference closes the box, even a single pixel, and stops the timer, so no further ticks
  // follow until the next Open.
  if (cursor != HoverCursor) {
    if (logger)
      logger->Info(QString::fromUtf8(logTexts_.Hidden));
    if (HoveredLabel)
      HoveredLabel->SetLayer(labelLayer_);
    if (info_.Annotation)
      info_.Annotation->SetVisible(false);
    Timer.stop();
    return;
  }
  if (logger)
    logger->Info(QString::fromUtf8(logTexts_.Shown));
  // The label is raised again on every tick, which restores its layer if something changed it
  // while the box was open.
  if (HoveredLabel)
    HoveredLabel->SetLayer(layer_);
}
