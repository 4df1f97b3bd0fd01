/*
 * Translates QPainter's calls into metafile records through an EmfWriter that lives from begin to
 * end, when the finished bytes move to data_. State changes are only noted as they come; the pen,
 * brush and font objects are made when a drawing call next needs them, each in a fixed slot that
 * is emptied before it is filled again. Paths, lines and rectangles all pass through drawPolygon,
 * which maps their points to whole device pixels. One saved writer state stays open throughout, so
 * that a clip can be undone by restoring it.
 */
#include "platform/plot/EmfPaintEngine.h"

#include <QFontMetricsF>
#include <QGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>

#include <cmath>

namespace kr {

namespace {

EmfWriter::PenStyle penStyle(Qt::PenStyle style) {
  switch (style) {
  case Qt::NoPen:
    return EmfWriter::PsNull;
  case Qt::DashLine:
    return EmfWriter::PsDash;
  case Qt::DotLine:
    return EmfWriter::PsDot;
  case Qt::DashDotLine:
    return EmfWriter::PsDashDot;
  case Qt::DashDotDotLine:
    return EmfWriter::PsDashDotDot;
  // Custom dash patterns have no case here and come out solid.
  default:
    return EmfWriter::PsSolid;
  }
}

// The colour a brush paints with; a gradient's first stop stands for it.
QColor brushColor(const QBrush& brush) {
  if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
    return gradient->stops().first().second;
  return brush.color();
}

} // namespace

// Claiming every feature keeps QPainter from emulating them, so points arrive untransformed and
// the engine applies transform_ itself.
EmfPaintEngine::EmfPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

bool EmfPaintEngine::begin(QPaintDevice* device) {
  writer_ = std::make_unique<EmfWriter>(QSize(device->width(), device->height()));
  writer_->SetBackgroundTransparent();
  writer_->SetTextAlignBaseline();
  // Saved after the background and text alignment are set, so both outlast each restore, and
  // before any object is made or clip set, so a restore drops those.
  writer_->SaveState();
  penDirty_ = brushDirty_ = true;
  penMade_ = brushMade_ = fontMade_ = clipped_ = false;
  setActive(true);
  return true;
}

bool EmfPaintEngine::end() {
  // Restoring first deselects the pen, brush and font, so that they can be deleted; the records
  // must all be written before Finish.
  writer_->RestoreState();
  releaseObjects();
  data_ = writer_->Finish();
  writer_.reset();
  setActive(false);
  return true;
}

// Copies just the parts flagged as changed. A new pen or brush is marked dirty rather than made,
// so several changes between two drawing calls cost one object.
void EmfPaintEngine::updateState(const QPaintEngineState& state) {
  const DirtyFlags flags = state.state();
  if (flags & DirtyPen) {
    pen_ = state.pen();
    penDirty_ = true;
  }
  if (flags & DirtyBrush) {
    brush_ = state.brush();
    brushDirty_ = true;
  }
  if (flags & DirtyTransform)
    transform_ = state.transform();
  if (flags & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled)) {
    // The clip is the state's whole clip, so start again from the saved
    // unclipped state each time.
    writer_->RestoreState();
    // The restored state selects none of the objects made since: they are
    // free to delete, and are made again when next used.
    releaseObjects();
    // The restore used up the saved state; a new one is needed for the next clip change and for
    // end.
    writer_->SaveState();
    penDirty_ = brushDirty_ = true;
    // The restore also undid the text colour, so an invalid colour here makes the next text set it
    // again.
    textColor_ = QColor();
    clipped_ = false;
    if (state.isClipEnabled() && state.clipOperation() != Qt::NoClip) {
      const QPainter* p = state.painter();
      const QRegion region = p ? p->deviceTransform().map(p->clipRegion()) : QRegion();
      if (!region.isEmpty()) {
        // The clip region is brought to device pixels and reduced to its bounding rectangle: an
        // L-shaped region clips to the rectangle around the L.
        writer_->IntersectClip(region.boundingRect());
        clipped_ = true;
      }
    }
  }
}

// Callers restore the saved state first, since an object should not be deleted while it is
// selected. The cleared flags make the next selectPen, selectBrush or selectFont create its object
// anew.
void EmfPaintEngine::releaseObjects() {
  for (auto [made, slot] : {std::pair{penMade_, EmfWriter::PenSlot}, std::pair{brushMade_, EmfWriter::BrushSlot},
                            std::pair{fontMade_, EmfWriter::FontSlot}}) {
    if (made)
      writer_->DeleteObject(slot);
  }
  penMade_ = brushMade_ = fontMade_ = false;
}

std::vector<QPoint> EmfPaintEngine::map(const QPointF* points, int count) const {
  std::vector<QPoint> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out.push_back(transform_.map(points[i]).toPoint());
  return out;
}

void EmfPaintEngine::selectPen() {
  if (!penDirty_ && penMade_)
    return;
  // The slot is reused, so a stock pen takes the old one's place before that is deleted.
  if (penMade_) {
    writer_->SelectObject(EmfWriter::NullPen);
    writer_->DeleteObject(EmfWriter::PenSlot);
  }
  // The root of the determinant is the transform's mean scale: at a uniform scale of 3 the
  // determinant is 9, and a pen 2 wide becomes 6.
  const double width = pen_.widthF() * std::sqrt(std::abs(transform_.determinant()));
  const QColor color = pen_.brush().style() == Qt::SolidPattern ? pen_.color() : brushColor(pen_.brush());
  writer_->CreatePen(EmfWriter::PenSlot, penStyle(pen_.style()), static_cast<int>(std::lround(width)), color);
  writer_->SelectObject(EmfWriter::PenSlot);
  penMade_ = true;
  penDirty_ = false;
}

void EmfPaintEngine::selectBrush() {
  if (!brushDirty_ && brushMade_)
    return;
  if (brushMade_) {
    writer_->SelectObject(EmfWriter::NullBrush);
    writer_->DeleteObject(EmfWriter::BrushSlot);
  }
  EmfWriter::BrushStyle style = EmfWriter::BsSolid;
  std::uint32_t hatch = 0;
  switch (brush_.style()) {
  case Qt::NoBrush:
    style = EmfWriter::BsNull;
    break;
  case Qt::HorPattern:
    style = EmfWriter::BsHatched;
    hatch = 0;
    break;
  case Qt::VerPattern:
    style = EmfWriter::BsHatched;
    hatch = 1;
    break;
  case Qt::FDiagPattern:
    style = EmfWriter::BsHatched;
    hatch = 2;
    break;
  case Qt::BDiagPattern:
    style = EmfWriter::BsHatched;
    hatch = 3;
    break;
  case Qt::CrossPattern:
    style = EmfWriter::BsHatched;
    hatch = 4;
    break;
  case Qt::DiagCrossPattern:
    style = EmfWriter::BsHatched;
    hatch = 5;
    break;
  // Patterns without a case, the dense ones and gradients among them, are painted solid in
  // brushColor's colour.
  default:
    break;
  }
  writer_->CreateBrush(EmfWriter::BrushSlot, style, brushColor(brush_), hatch);
  writer_->SelectObject(EmfWriter::BrushSlot);
  brushMade_ = true;
  brushDirty_ = false;
}

void EmfPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  if (count < 2)
    return;
  selectPen();
  if (mode == PolylineMode) {
    writer_->Polyline(map(points, count)); // lines fill nothing: any brush will do
  } else {
    selectBrush();
    writer_->Polygon(map(points, count));
  }
}

void EmfPaintEngine::drawPath(const QPainterPath& path) {
  for (const QPolygonF& polygon : path.toSubpathPolygons()) {
    // Curves arrive here already flattened to points. A subpath is filled only if it ends where it
    // began and there is a brush; otherwise it is a polyline, whose repeated last point still
    // closes the outline.
    const bool closed = polygon.size() > 2 && polygon.isClosed();
    drawPolygon(polygon.constData(), static_cast<int>(polygon.size()),
                closed && brush_.style() != Qt::NoBrush ? WindingMode : PolylineMode);
  }
}

void EmfPaintEngine::drawLines(const QLineF* lines, int count) {
  for (int i = 0; i < count; ++i) {
    const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
    drawPolygon(ends, 2, PolylineMode);
  }
}

void EmfPaintEngine::drawRects(const QRectF* rects, int count) {
  for (int i = 0; i < count; ++i) {
    const QRectF& r = rects[i];
    // Corners rather than a rectangle record, so that a rotated or sheared rectangle keeps its
    // shape once mapped.
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    drawPolygon(corners, 4, OddEvenMode);
  }
}

void EmfPaintEngine::selectFont(const QFont& font) {
  const QFontMetricsF metrics(font);
  const double scale = std::sqrt(std::abs(transform_.determinant()));
  const int height = static_cast<int>(std::lround((metrics.ascent() + metrics.descent()) * scale));
  // The metafile turns text counter-clockwise in tenths of a degree; Qt's
  // angles on a downward Y axis run the other way.
  const int escapement =
      static_cast<int>(std::lround(-std::atan2(transform_.m12(), transform_.m11()) * 1800.0 / 3.14159265358979));
  // Height and angle are compared as well as the font, because both come from the transform: text
  // turned to read upwards has m11 0 and m12 -1, which gives an escapement of 900.
  if (fontMade_ && font == font_ && height == fontHeight_ && escapement == fontEscapement_)
    return;
  if (fontMade_) {
    writer_->SelectObject(EmfWriter::SystemFont);
    writer_->DeleteObject(EmfWriter::FontSlot);
  }
  // Qt's weights (400 normal, 700 bold) are the metafile's.
  writer_->CreateFont(EmfWriter::FontSlot, font.family(), height, escapement, static_cast<int>(font.weight()),
                      font.italic(), font.underline());
  writer_->SelectObject(EmfWriter::FontSlot);
  font_ = font;
  fontHeight_ = height;
  fontEscapement_ = escapement;
  fontMade_ = true;
}

void EmfPaintEngine::drawTextItem(const QPointF& p, const QTextItem& textItem) {
  const QString text = textItem.text();
  if (text.isEmpty())
    return;
  selectFont(textItem.font());
  // Text takes the pen's colour, which is sent only when it differs from the last one sent.
  if (pen_.color() != textColor_) {
    textColor_ = pen_.color();
    writer_->SetTextColor(textColor_);
  }
  const QFontMetricsF metrics(textItem.font());
  const double scale = std::sqrt(std::abs(transform_.determinant()));
  std::vector<int> advances;
  advances.reserve(static_cast<std::size_t>(text.size()));
  // Qt's own width for each UTF-16 unit, scaled and rounded by itself, goes with the text: 7.4 at
  // scale 2 gives 15.
  for (QChar c : text)
    advances.push_back(static_cast<int>(std::lround(metrics.horizontalAdvance(c) * scale)));
  writer_->TextOut(transform_.map(p).toPoint(), text, advances);
}

void EmfPaintEngine::drawPixmap(const QRectF&, const QPixmap&, const QRectF&) {}

} // namespace kr
