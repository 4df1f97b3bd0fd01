/*
 * Keeps one text annotation in step with a QCustomPlot text item. The values set by the caller are
 * stored here, and two methods carry them over: place() for position and alignment, applyLook()
 * for fonts, colours, box and padding, each telling the surface that it changed. The outer margin
 * has no counterpart in the item, so it is added in pixels when the item draws and again when
 * BoxRect() works out where the box lies. The surface must outlive the annotation, whose
 * destructor still reaches into the plot.
 */
#include "platform/plot/PlotAnnotation.h"

#include "platform/plot/PlotSurface.h"

#include <qcustomplot.h>

#include <QFontMetricsF>

#include <cmath>

namespace kr {

namespace {

Qt::Alignment horizontalFlag(PlotHorizontalAlignment alignment) {
  switch (alignment) {
  case PlotHorizontalAlignment::Center:
    return Qt::AlignHCenter;
  case PlotHorizontalAlignment::Right:
    return Qt::AlignRight;
  case PlotHorizontalAlignment::Left:
    // Left shares the return below the switch, so a value outside the enumeration also counts as
    // left.
    break;
  }
  return Qt::AlignLeft;
}

Qt::Alignment verticalFlag(PlotVerticalAlignment alignment) {
  switch (alignment) {
  case PlotVerticalAlignment::Center:
    return Qt::AlignVCenter;
  case PlotVerticalAlignment::Bottom:
    return Qt::AlignBottom;
  case PlotVerticalAlignment::Top:
    break;
  }
  return Qt::AlignTop;
}

QString displayText(const QString& text) {
  QString shown = text;
  // Pairs are replaced first; otherwise the carriage return and line feed of one pair would turn
  // into two line breaks.
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

} // namespace

// The component's text item, drawn off its point by the outer margin.
class PlotAnnotationItem : public QCPItemText {
public:
  PlotAnnotationItem(QCustomPlot* plot, const PlotAnnotation& owner) : QCPItemText(plot), owner_(owner) {}

protected:
  // The shift is made in pixels on the painter and leaves the item's position alone, so the margin
  // stays the same when the axes are zoomed. Saving and restoring keeps the shift from reaching
  // whatever is painted next.
  void draw(QCPPainter* painter) override {
    painter->save();
    painter->translate(owner_.marginOffset());
    QCPItemText::draw(painter);
    painter->restore();
  }

private:
  const PlotAnnotation& owner_;
};

// The item registers itself with the plot, which owns it. It keeps a reference to this annotation,
// which is one reason the class can't be copied.
PlotAnnotation::PlotAnnotation(PlotSurface& surface, PlotHandle handle)
    : surface_(surface), item_(new PlotAnnotationItem(&surface.Plot(), *this)), handle_(handle) {
  item_->setSelectable(false);
  item_->setClipToAxisRect(true);
  // Both the axes and the axis rectangle are attached, because place() may switch each coordinate
  // between axis units and a share of that rectangle.
  item_->position->setAxes(surface_.Plot().xAxis, surface_.Plot().yAxis);
  item_->position->setAxisRect(surface_.Plot().axisRect());
  surface_.PlaceOnLayer(item_, layer_);
  place();
  applyLook();
}

// removeItem() also deletes the item, so item_ must not be deleted separately.
PlotAnnotation::~PlotAnnotation() { surface_.Plot().removeItem(item_); }

void PlotAnnotation::SetText(const QString& text) {
  if (text == text_)
    return;
  // The text is kept as given, so Text() returns the caller's own line breaks; only the item gets
  // the converted copy.
  text_ = text;
  item_->setText(displayText(text));
  applyLook();
}

void PlotAnnotation::SetStyle(PlotAnnotationStyle style) {
  style_ = style;
  applyLook();
}

void PlotAnnotation::SetReference(PlotReference reference) {
  reference_ = reference;
  place();
}

void PlotAnnotation::SetX(double x) { SetPosition(x, y_); }

void PlotAnnotation::SetY(double y) { SetPosition(x_, y); }

// Marks are set again on every block, mostly to what they show already:
// an unchanged value leaves the item alone.
void PlotAnnotation::SetPosition(double x, double y) {
  if (x == x_ && y == y_)
    return;
  x_ = x;
  y_ = y;
  place();
}

void PlotAnnotation::SetPenColor(const QColor& color) {
  if (color == penColor_)
    return;
  penColor_ = color;
  applyLook();
}

void PlotAnnotation::SetPenStyle(Qt::PenStyle style) {
  penStyle_ = style;
  applyLook();
}

void PlotAnnotation::SetPenWidth(int width) {
  penWidth_ = width;
  applyLook();
}

void PlotAnnotation::SetBrushColor(const QColor& color) {
  brushColor_ = color;
  applyLook();
}

void PlotAnnotation::SetBrushStyle(Qt::BrushStyle style) {
  brushStyle_ = style;
  applyLook();
}

void PlotAnnotation::SetFont(const QFont& font) {
  font_ = font;
  applyLook();
}

void PlotAnnotation::SetFontColor(const QColor& color) {
  // An unchanged colour returns early, which spares the surface a change notice.
  if (color == fontColor_)
    return;
  fontColor_ = color;
  applyLook();
}

void PlotAnnotation::SetOuterMargin(double margin) { outerMargin_ = margin; }

void PlotAnnotation::SetTextMargins(double horizontal, double vertical) {
  marginH_ = horizontal;
  marginV_ = vertical;
  applyLook();
}

void PlotAnnotation::SetAlignment(PlotHorizontalAlignment horizontal, PlotVerticalAlignment vertical) {
  alignH_ = horizontal;
  alignV_ = vertical;
  place();
}

void PlotAnnotation::SetTextLineAlignment(PlotHorizontalAlignment alignment) {
  lineAlign_ = alignment;
  applyLook();
}

void PlotAnnotation::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  visible_ = visible;
  item_->setVisible(visible);
  surface_.Changed();
}

void PlotAnnotation::SetLayer(int layer) {
  layer_ = layer;
  surface_.PlaceOnLayer(item_, layer);
  surface_.Changed();
}

// Turns the stored position into item coordinates, each axis on its own: with a data-view
// reference, x 50 and y 25 become the ratios 0.5 and 0.75, while a channel coordinate passes
// through in axis units. The types must be set before the coordinates, because QCustomPlot
// rewrites the coordinates on a type change to hold the old pixel position.
void PlotAnnotation::place() {
  const bool xPercent = reference_ == PlotReference::DataView || reference_ == PlotReference::XDataViewYChannel;
  const bool yPercent = reference_ == PlotReference::DataView || reference_ == PlotReference::XChannelYDataView;
  item_->position->setTypeX(xPercent ? QCPItemPosition::ptAxisRectRatio : QCPItemPosition::ptPlotCoords);
  item_->position->setTypeY(yPercent ? QCPItemPosition::ptAxisRectRatio : QCPItemPosition::ptPlotCoords);
  // Data-view percent counts Y from the bottom; the component's ratio from the top.
  item_->position->setCoords(xPercent ? x_ / 100.0 : x_, yPercent ? 1.0 - y_ / 100.0 : y_);
  item_->setPositionAlignment(horizontalFlag(alignH_) | verticalFlag(alignV_));
  surface_.Changed();
}

void PlotAnnotation::applyLook() {
  const bool boxed = style_ == PlotAnnotationStyle::TextBox;
  item_->setFont(font_);
  item_->setColor(fontColor_);
  // Plain text gets no outline or fill, but the stored pen and brush values stay, so switching
  // back to a box restores them.
  item_->setPen(boxed ? QPen(penColor_, penWidth_, penStyle_) : QPen(Qt::NoPen));
  item_->setBrush(boxed ? QBrush(brushColor_, brushStyle_) : QBrush(Qt::NoBrush));
  const QFontMetricsF metrics(font_);
  // Margins are relative to the font, so they are worked out again whenever it changes: with a
  // line height of 16 pixels, a vertical margin of 2 gives 2 * 16 / 4 = 8 pixels.
  const int h = static_cast<int>(std::lround(marginH_ * metrics.averageCharWidth()));
  const int v = static_cast<int>(std::lround(marginV_ * metrics.height() / 4.0));
  item_->setPadding(QMargins(h, v, h, v));
  item_->setTextAlignment(horizontalFlag(lineAlign_) | Qt::AlignTop);
  surface_.Changed();
}

// Pushes the text away from its point on the aligned side: a margin of 5 gives (5, 5) for left and
// top, (-5, -5) for right and bottom, and 0 in a centred direction.
QPointF PlotAnnotation::marginOffset() const {
  const double x = alignH_ == PlotHorizontalAlignment::Left    ? outerMargin_
                   : alignH_ == PlotHorizontalAlignment::Right ? -outerMargin_
                                                               : 0.0;
  const double y = alignV_ == PlotVerticalAlignment::Top      ? outerMargin_
                   : alignV_ == PlotVerticalAlignment::Bottom ? -outerMargin_
                                                              : 0.0;
  return {x, y};
}

QRectF PlotAnnotation::BoxRect() const {
  if (!visible_)
    return {};
  // Called for its layout work, not its result: the pixel position read below depends on an
  // up-to-date layout.
  surface_.DataViewRect();
  const QFontMetrics metrics(font_);
  // Measures the item's text, not text_, so that the line breaks are those drawn. The zero-size
  // rectangle sets no limit, as clipping is off.
  const QRect text = metrics.boundingRect(0, 0, 0, 0, Qt::TextDontClip | item_->textAlignment(), item_->text());
  const QMargins pad = item_->padding();
  QRectF box(0, 0, text.width() + pad.left() + pad.right(), text.height() + pad.top() + pad.bottom());
  const QPointF at = item_->position->pixelPosition() + marginOffset();
  // The position is the aligned edge, so the box moves back from it: 100 pixels wide at x 300, it
  // starts at 200 when right-aligned and at 250 when centred. Left and top need no move.
  const Qt::Alignment align = item_->positionAlignment();
  double left = at.x();
  if (align & Qt::AlignHCenter)
    left -= box.width() / 2.0;
  else if (align & Qt::AlignRight)
    left -= box.width();
  double top = at.y();
  if (align & Qt::AlignVCenter)
    top -= box.height() / 2.0;
  else if (align & Qt::AlignBottom)
    top -= box.height();
  box.moveTo(left, top);
  return box;
}

} // namespace kr
