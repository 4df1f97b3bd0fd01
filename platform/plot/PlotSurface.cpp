#include "platform/plot/PlotSurface.h"

#include "platform/plot/ColumnReducedGraph.h"
#include "platform/plot/EmfPaintDevice.h"
#include "platform/plot/PlotGradient.h"
#include "platform/plot/PlotImageWriter.h"
#include "platform/plot/PlotPen.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// How near (in pixels) the pointer must come to a limit line to hover or
// drag it.
constexpr double LimitTolerance = 4.0;
// A press and release further apart than this is a drag, not a click.
constexpr int ClickSlop = 3;

QString layerName(int layer) { return QStringLiteral("kr%1").arg(layer); }

bool isNumericLayer(const QCPLayer* layer, int* number) {
  const QString name = layer->name();
  if (!name.startsWith(QLatin1String("kr")))
    return false;
  bool ok = false;
  const int value = name.mid(2).toInt(&ok);
  if (ok && number)
    *number = value;
  return ok;
}

// True when a is drawn after (over) b: a higher layer, or later in the same.
bool drawnAbove(const QCPLayerable* a, const QCPLayerable* b) {
  const QCPLayer* la = a->layer();
  const QCPLayer* lb = b->layer();
  if (la != lb)
    return la->index() > lb->index();
  return la->children().indexOf(const_cast<QCPLayerable*>(a)) > lb->children().indexOf(const_cast<QCPLayerable*>(b));
}

} // namespace

// The plot component inside the surface: it hands mouse and key events to
// the surface first and lays itself out on demand, so that conversions are
// right before the first paint.
class PlotCanvas : public QCustomPlot {
public:
  PlotCanvas(PlotSurface& surface) : QCustomPlot(&surface), surface_(surface) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    drawSoon_.setSingleShot(true);
    drawSoon_.setInterval(0);
    QObject::connect(&drawSoon_, &QTimer::timeout, this, [this] { replot(); });
    // A draw made before the timer's draws what it was asked for.
    QObject::connect(this, &QCustomPlot::beforeReplot, &drawSoon_, &QTimer::stop);
  }

  // Draws on a timer, not as a queued replot: a queued replot runs in one
  // pass of the event loop with the events that came in after it was asked
  // for (a block's statistics arriving after its reduction), one long
  // stretch in which the window answers nothing. The timers that came due
  // meanwhile run before it.
  void DrawSoon() {
    if (!drawSoon_.isActive())
      drawSoon_.start();
  }

  void FitViewport() {
    if (viewport() != rect())
      setViewport(rect());
  }
  void LayOut() {
    FitViewport();
    updateLayout();
  }

protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (!surface_.mousePress(event))
      QCustomPlot::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!surface_.mouseMove(event))
      QCustomPlot::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!surface_.mouseRelease())
      QCustomPlot::mouseReleaseEvent(event);
    surface_.mouseReleased(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!surface_.keyPress(event))
      QCustomPlot::keyPressEvent(event);
  }
  // A zoom box dragged on past the data view zooms to its part on the data
  // view, and one with none there zooms nothing: the axes never come to a
  // range beside the data that the box was drawn on.
  void processRectZoom(QRect rect, QMouseEvent* event) override {
    const QRect onView = rect.normalized() & axisRect()->rect();
    if (onView.width() < 2 || onView.height() < 2) {
      replot(rpQueuedReplot); // the box itself goes
      return;
    }
    QCustomPlot::processRectZoom(onView, event);
  }

private:
  PlotSurface& surface_;
  QTimer drawSoon_;
};

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent), canvas_(new PlotCanvas(*this)) {
  setFocusProxy(canvas_);
  canvas_->setNoAntialiasingOnDrag(true);
  canvas_->setPlottingHint(QCP::phCacheLabels, true);
  // The overlay holds only the zoom box, drawn while it is dragged. A buffer
  // of its own would be cleared and blended over the whole plot on every
  // draw, empty as it nearly always is; in the plot's one buffer, a moving
  // box draws the plot again instead.
  canvas_->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
  canvas_->legend->setVisible(false);
  // The wheel zooms about the pointer in every pointer mode.
  canvas_->setInteractions(QCP::iRangeZoom);
  canvas_->setAutoAddPlottableToLegend(false);
  canvas_->setContextMenuPolicy(Qt::PreventContextMenu);
  canvas_->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
  canvas_->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
  for (QCPAxis* axis : {canvas_->xAxis, canvas_->yAxis})
    axis->grid()->setZeroLinePen(Qt::NoPen);
  xAxis_ = std::make_unique<PlotAxis>(*this, canvas_->xAxis, QStringLiteral("X-Axis 1"));
  yAxis_ = std::make_unique<PlotAxis>(*this, canvas_->yAxis, QStringLiteral("Y-Axis 1"));
  // The axes are drawn on the dark background: white scale lines, titles and
  // tick labels, so that every value on them can be read.
  QFont labelsFont(QStringLiteral("Liberation Sans"));
  labelsFont.setPointSize(8);
  QFont titleFont = labelsFont;
  titleFont.setBold(true);
  for (PlotAxis* axis : {xAxis_.get(), yAxis_.get()}) {
    axis->SetScaleLinesColor(Qt::white);
    axis->SetLabelsFont(labelsFont, Qt::white);
    axis->SetTitleFont(titleFont, Qt::white);
  }
  QObject::connect(canvas_->xAxis, qOverload<const QCPRange&, const QCPRange&>(&QCPAxis::rangeChanged), canvas_,
                   [this](const QCPRange& now, const QCPRange& before) {
                     axisRangeChanged(true, before.lower, before.size(), now.lower, now.size());
                   });
  QObject::connect(canvas_->yAxis, qOverload<const QCPRange&, const QCPRange&>(&QCPAxis::rangeChanged), canvas_,
                   [this](const QCPRange& now, const QCPRange& before) {
                     axisRangeChanged(false, before.lower, before.size(), now.lower, now.size());
                   });
  // The data view sits on layer 90: its grid below every object layer.
  PlaceOnLayer(canvas_->xAxis->grid(), PlotLowestLayer);
  PlaceOnLayer(canvas_->yAxis->grid(), PlotLowestLayer);
  cursor_ = std::make_unique<PlotDataCursor>(*this, new QCPItemStraightLine(canvas_));
  applyBackground();
}

PlotSurface::~PlotSurface() {
  // The objects remove their items from the canvas, which must still exist;
  // the canvas goes before the axes its label makers refer to.
  traces_.clear();
  limits_.clear();
  annotations_.clear();
  delete canvas_;
}

QCustomPlot& PlotSurface::Plot() const { return *canvas_; }

PlotAxis* PlotSurface::Axis(const QString& name) {
  if (xAxis_->Name() == name)
    return xAxis_.get();
  if (yAxis_->Name() == name)
    return yAxis_.get();
  return nullptr;
}

void PlotSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  canvas_->setGeometry(rect());
  if (OnResize)
    OnResize();
}

void PlotSurface::ensureLayout() const {
  if (canvas_->size() != size())
    canvas_->setGeometry(rect());
  canvas_->LayOut();
}

QRect PlotSurface::DataViewRect() const {
  ensureLayout();
  return canvas_->axisRect()->rect();
}

QPointF PlotSurface::DataViewPercentToPixel(QPointF percent) const {
  const QRectF view = DataViewRect();
  return {view.left() + percent.x() / 100.0 * view.width(), view.top() + (1.0 - percent.y() / 100.0) * view.height()};
}

QPointF PlotSurface::PixelToDataViewPercent(QPointF pixel) const {
  const QRectF view = DataViewRect();
  if (view.width() <= 0 || view.height() <= 0)
    return {};
  return {(pixel.x() - view.left()) / view.width() * 100.0, (1.0 - (pixel.y() - view.top()) / view.height()) * 100.0};
}

// --- objects ---------------------------------------------------------------

namespace {

template <class List> auto* byIndex(const List& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

template <class List> int indexOfHandle(const List& list, PlotHandle handle) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->Handle() == handle)
      return static_cast<int>(i);
  return -1;
}

template <class List> int indexOfName(const List& list, const QString& name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->Name() == name)
      return static_cast<int>(i);
  return -1;
}

template <class List> void eraseAt(List& list, int index) {
  if (index >= 0 && index < static_cast<int>(list.size()))
    list.erase(list.begin() + index);
}

} // namespace

int PlotSurface::AddTrace() {
  const int index = TraceCount();
  // The graph registers itself with the canvas, as addGraph's would.
  auto* graph = new ColumnReducedGraph(canvas_->xAxis, canvas_->yAxis);
  graph->SetDrawRequest([canvas = canvas_] { canvas->DrawSoon(); });
  graph->setName(QStringLiteral("Graph %1").arg(canvas_->graphCount()));
  traces_.push_back(std::make_unique<PlotTrace>(*this, graph, nextHandle()));
  traces_.back()->SetXAxisName(xAxis_->Name());
  traces_.back()->SetYAxisName(yAxis_->Name());
  return index;
}

PlotTrace* PlotSurface::Trace(int index) const { return byIndex(traces_, index); }
PlotTrace* PlotSurface::TraceByHandle(PlotHandle handle) const { return Trace(IndexOfTrace(handle)); }
int PlotSurface::IndexOfTrace(PlotHandle handle) const { return indexOfHandle(traces_, handle); }
int PlotSurface::FindTrace(const QString& name) const { return indexOfName(traces_, name); }

void PlotSurface::DeleteTrace(int index) {
  eraseAt(traces_, index);
  Changed();
}

void PlotSurface::DeleteAllTraces() {
  traces_.clear();
  Changed();
}

int PlotSurface::AddLimit() {
  const int index = LimitCount();
  limits_.push_back(std::make_unique<PlotLimit>(*this, nextHandle()));
  limits_.back()->SetXAxisName(xAxis_->Name());
  limits_.back()->SetYAxisName(yAxis_->Name());
  return index;
}

PlotLimit* PlotSurface::Limit(int index) const { return byIndex(limits_, index); }
PlotLimit* PlotSurface::LimitByHandle(PlotHandle handle) const { return Limit(IndexOfLimit(handle)); }
int PlotSurface::IndexOfLimit(PlotHandle handle) const { return indexOfHandle(limits_, handle); }
int PlotSurface::FindLimit(const QString& name) const { return indexOfName(limits_, name); }

void PlotSurface::DeleteLimit(int index) {
  eraseAt(limits_, index);
  Changed();
}

void PlotSurface::DeleteAllLimits() {
  limits_.clear();
  Changed();
}

int PlotSurface::AddAnnotation() {
  const int index = AnnotationCount();
  auto annotation = std::make_unique<PlotAnnotation>(*this, nextHandle());
  annotation->SetFont(annotationFont_);
  annotation->SetFontColor(annotationFontColor_);
  annotation->SetBrushColor(annotationBrushColor_);
  annotations_.push_back(std::move(annotation));
  return index;
}

PlotAnnotation* PlotSurface::Annotation(int index) const { return byIndex(annotations_, index); }
PlotAnnotation* PlotSurface::AnnotationByHandle(PlotHandle handle) const {
  return Annotation(IndexOfAnnotation(handle));
}
int PlotSurface::IndexOfAnnotation(PlotHandle handle) const { return indexOfHandle(annotations_, handle); }
int PlotSurface::FindAnnotation(const QString& name) const { return indexOfName(annotations_, name); }

void PlotSurface::DeleteAnnotation(int index) {
  eraseAt(annotations_, index);
  Changed();
}

void PlotSurface::DeleteAllAnnotations() {
  annotations_.clear();
  Changed();
}

void PlotSurface::SetAnnotationDefaults(const QFont& font, const QColor& fontColor, const QColor& brushColor) {
  annotationFont_ = font;
  annotationFontColor_ = fontColor;
  annotationBrushColor_ = brushColor;
}

// --- layers, grids, background ---------------------------------------------

void PlotSurface::PlaceOnLayer(QCPLayerable* layerable, int layer) {
  const QString name = layerName(layer);
  if (!canvas_->layer(name)) {
    // Insert below the lowest numeric layer above this one, else above the
    // highest below it, else just above the grid: numeric order is kept.
    QCPLayer* above = nullptr;
    QCPLayer* below = nullptr;
    int aboveNumber = 0;
    int belowNumber = 0;
    for (int i = 0; i < canvas_->layerCount(); ++i) {
      QCPLayer* candidate = canvas_->layer(i);
      int number = 0;
      if (!isNumericLayer(candidate, &number))
        continue;
      if (number > layer && (!above || number < aboveNumber)) {
        above = candidate;
        aboveNumber = number;
      }
      if (number < layer && (!below || number > belowNumber)) {
        below = candidate;
        belowNumber = number;
      }
    }
    if (above)
      canvas_->addLayer(name, above, QCustomPlot::limBelow);
    else if (below)
      canvas_->addLayer(name, below, QCustomPlot::limAbove);
    else
      canvas_->addLayer(name, canvas_->layer(QStringLiteral("grid")), QCustomPlot::limAbove);
  }
  // Only a real move: setting the layer again would put the object on top
  // of the others of its layer.
  if (layerable->layer() != canvas_->layer(name))
    layerable->setLayer(name);
}

PlotGridLines PlotSurface::Grid(PlotGridKind kind) const {
  const QCPGrid* grid =
      (kind == PlotGridKind::MajorX || kind == PlotGridKind::MinorX) ? canvas_->xAxis->grid() : canvas_->yAxis->grid();
  const bool major = kind == PlotGridKind::MajorX || kind == PlotGridKind::MajorY;
  PlotGridLines lines;
  const QPen pen = major ? grid->pen() : grid->subGridPen();
  lines.Color = pen.color();
  lines.Visible = major ? pen.style() != Qt::NoPen : grid->subGridVisible();
  lines.Style = PlotLineStyle::Solid;
  for (PlotLineStyle style : {PlotLineStyle::Solid, PlotLineStyle::Dash, PlotLineStyle::Dot, PlotLineStyle::DashDot,
                              PlotLineStyle::DashDotDot}) {
    if (ToPenStyle(style) == pen.style())
      lines.Style = style;
  }
  if (major && !lines.Visible)
    lines.Style = static_cast<PlotLineStyle>(grid->property("krMajorStyle").toInt());
  return lines;
}

void PlotSurface::SetGrid(PlotGridKind kind, const PlotGridLines& lines) {
  QCPGrid* grid =
      (kind == PlotGridKind::MajorX || kind == PlotGridKind::MinorX) ? canvas_->xAxis->grid() : canvas_->yAxis->grid();
  const bool major = kind == PlotGridKind::MajorX || kind == PlotGridKind::MajorY;
  QPen pen(lines.Color, 0, ToPenStyle(lines.Style));
  if (major) {
    // A hidden major grid keeps its style for when it is shown again.
    grid->setProperty("krMajorStyle", static_cast<int>(lines.Style));
    grid->setPen(lines.Visible ? pen : QPen(Qt::NoPen));
  } else {
    grid->setSubGridPen(pen);
    grid->setSubGridVisible(lines.Visible && lines.Style != PlotLineStyle::None);
  }
  Changed();
}

void PlotSurface::SetBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  applyBackground();
}

void PlotSurface::SetBackgroundGradient(bool enabled, const QColor& start, const QColor& stop,
                                        PlotGradientDirection direction) {
  gradientOn_ = enabled;
  gradientStart_ = start;
  gradientStop_ = stop;
  gradientDirection_ = direction;
  applyBackground();
}

namespace {

// A rectangle gradient has no Qt brush: it is drawn once into a small image
// that the plot component stretches over its background.
QPixmap rectangleGradient(const QColor& edge, const QColor& centre) {
  constexpr int Size = 128;
  QImage image(Size, Size, QImage::Format_RGB32);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const double dx = std::abs(x + 0.5 - Size / 2.0) / (Size / 2.0);
      const double dy = std::abs(y + 0.5 - Size / 2.0) / (Size / 2.0);
      const double t = 1.0 - std::max(dx, dy); // 0 at the edge, 1 at the centre
      image.setPixel(x, y,
                     qRgb(static_cast<int>(edge.red() + (centre.red() - edge.red()) * t),
                          static_cast<int>(edge.green() + (centre.green() - edge.green()) * t),
                          static_cast<int>(edge.blue() + (centre.blue() - edge.blue()) * t)));
    }
  }
  return QPixmap::fromImage(image);
}

} // namespace

void PlotSurface::applyBackground() {
  canvas_->setBackground(QPixmap());
  if (!gradientOn_) {
    canvas_->setBackground(QBrush(backgroundColor_));
    Changed();
    return;
  }
  const PlotGradientDirection d = gradientDirection_;
  const QColor centre = GradientCentreColor(d, gradientStart_, gradientStop_);
  const QColor edge = GradientEdgeColor(d, gradientStart_, gradientStop_);
  if (IsRectangleGradient(d)) {
    canvas_->setBackground(QBrush(backgroundColor_));
    canvas_->setBackground(rectangleGradient(edge, centre), true, Qt::IgnoreAspectRatio);
    Changed();
    return;
  }
  // Object-bounding coordinates: the gradient spans whatever size the plot
  // is drawn at (screen, image or page).
  QGradient gradient;
  if (IsCircleGradient(d)) {
    QRadialGradient radial(0.5, 0.5, 0.7071);
    radial.setColorAt(0, centre);
    radial.setColorAt(1, edge);
    gradient = radial;
  } else {
    const GradientLine line = LinearGradientLine(d);
    QLinearGradient linear(line.from, line.to);
    linear.setColorAt(0, gradientStart_);
    linear.setColorAt(1, gradientStop_);
    gradient = linear;
  }
  gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
  canvas_->setBackground(QBrush(gradient));
  Changed();
}

// --- interaction -------------------------------------------------------------

void PlotSurface::SetPointerMode(PlotPointerMode mode) {
  pointerMode_ = mode;
  canvas_->setSelectionRectMode(mode == PlotPointerMode::ZoomBox ? QCP::srmZoom : QCP::srmNone);
  canvas_->setInteraction(QCP::iRangeDrag, mode == PlotPointerMode::ScrollAxes);
}

QSizeF PlotSurface::TextExtent(const QString& text, const QFont& font) const {
  QString lines = text;
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return QFontMetricsF(font).boundingRect(QRectF(), Qt::TextDontClip, lines).size();
}

PlotHandle PlotSurface::AnnotationAt(QPointF pixel) const {
  const QRectF view = DataViewRect();
  if (!view.contains(pixel))
    return NoPlotHandle;
  const PlotAnnotation* best = nullptr;
  for (const auto& annotation : annotations_) {
    if (!annotation->Visible() || !annotation->BoxRect().contains(pixel))
      continue;
    if (!best || drawnAbove(annotation->item_, best->item_))
      best = annotation.get();
  }
  return best ? best->Handle() : NoPlotHandle;
}

PlotHandle PlotSurface::LimitAt(QPointF pixel, int* line) const {
  const PlotLimit* best = nullptr;
  int bestLine = 0;
  for (const auto& limit : limits_) {
    const int hit = limit->HitLine(pixel.x(), pixel.y(), LimitTolerance);
    if (hit != 0 && (!best || drawnAbove(limit->item(), best->item()))) {
      best = limit.get();
      bestLine = hit;
    }
  }
  if (line)
    *line = bestLine;
  return best ? best->Handle() : NoPlotHandle;
}

bool PlotSurface::mousePress(QMouseEvent* event) {
  const QPointF at = event->position();
  const int x = static_cast<int>(at.x());
  const int y = static_cast<int>(at.y());
  drag_ = Drag();
  drag_.pressAt = at.toPoint();
  drag_.button = event->button();
  if (pointerMode_ == PlotPointerMode::Select) {
    if (const PlotHandle handle = AnnotationAt(at)) {
      PlotAnnotation* annotation = AnnotationByHandle(handle);
      if (event->button() == Qt::RightButton) {
        if (annotation->PopupEnabled()) {
          drag_.popupAnnotation = handle;
          drag_.consumed = true;
          return true;
        }
      } else if (event->button() == Qt::LeftButton) {
        drag_.annotation = handle;
        drag_.offset = at - annotation->BoxRect().topLeft();
        drag_.anchor = canvasAnchor(*annotation);
        drag_.consumed = true;
        return true;
      }
    }
    int line = 0;
    if (const PlotHandle handle = LimitAt(at, &line)) {
      PlotLimit* limit = LimitByHandle(handle);
      if (limit->Enabled()) {
        drag_.pressedLimit = handle;
        if (OnMouseDownLimit)
          OnMouseDownLimit(handle, event->button(), event->modifiers(), x, y);
        if (event->button() == Qt::LeftButton && limit->UserCanMove()) {
          drag_.limit = handle;
          drag_.line = line;
          drag_.consumed = true;
          return true;
        }
      }
    }
  }
  const QRect view = DataViewRect();
  if (!view.contains(at.toPoint())) {
    if (event->button() == Qt::LeftButton) {
      if (at.x() >= view.left() && at.x() <= view.right() && at.y() > view.bottom())
        drag_.scrolledAxis = xAxis_.get();
      else if (at.y() >= view.top() && at.y() <= view.bottom() && at.x() < view.left())
        drag_.scrolledAxis = yAxis_.get();
      drag_.last = at;
      drag_.consumed = drag_.scrolledAxis != nullptr;
    }
    return drag_.consumed;
  }
  if (OnMouseDownDataView)
    OnMouseDownDataView(event->button(), event->modifiers(), x, y);
  if (event->button() == Qt::RightButton) {
    drag_.popupDataView = true;
    drag_.consumed = true;
    return true;
  }
  return false;
}

QPointF PlotSurface::canvasAnchor(const PlotAnnotation& annotation) const {
  return annotation.item_->position->pixelPosition();
}

bool PlotSurface::mouseMove(QMouseEvent* event) {
  const QPointF at = event->position();
  const int x = static_cast<int>(at.x());
  const int y = static_cast<int>(at.y());
  if (drag_.limit != NoPlotHandle) {
    PlotLimit* limit = LimitByHandle(drag_.limit);
    if (!limit)
      return true; // deleted while dragged
    const bool vertical = limit->Style() != PlotLimitStyle::LineY;
    const double value = vertical ? xAxis_->PixelsToPosition(at.x()) : yAxis_->PixelsToPosition(at.y());
    if (drag_.line == 2) {
      limit->SetLine2Position(value);
      if (OnLimitLine2PositionChange)
        OnLimitLine2PositionChange(drag_.limit, value);
    } else {
      limit->SetLine1Position(value);
      if (OnLimitLine1PositionChange)
        OnLimitLine1PositionChange(drag_.limit, value);
    }
    return true;
  }
  if (drag_.scrolledAxis) {
    PlotAxis& axis = *drag_.scrolledAxis;
    const bool horizontal = axis.Horizontal();
    const double from = axis.PixelsToPosition(horizontal ? drag_.last.x() : drag_.last.y());
    const double to = axis.PixelsToPosition(horizontal ? at.x() : at.y());
    drag_.last = at;
    axis.SetMin(axis.Min() + from - to);
    return true;
  }
  if (drag_.annotation != NoPlotHandle) {
    PlotAnnotation* annotation = AnnotationByHandle(drag_.annotation);
    if (annotation && annotation->UserCanMove() && (at.toPoint() - drag_.pressAt).manhattanLength() > ClickSlop) {
      drag_.moved = true;
      moveAnnotationTo(*annotation, drag_.anchor + (at - QPointF(drag_.pressAt)));
    }
    return true;
  }
  if (const PlotHandle handle = AnnotationAt(at)) {
    if (OnMouseMoveAnnotation)
      OnMouseMoveAnnotation(handle, event->modifiers(), x, y);
    return false;
  }
  if (const PlotHandle handle = LimitAt(at)) {
    if (LimitByHandle(handle)->Enabled() && OnMouseMoveLimit)
      OnMouseMoveLimit(handle, event->modifiers(), x, y);
  }
  if (DataViewRect().contains(at.toPoint()) && OnMouseMoveDataView)
    OnMouseMoveDataView(event->modifiers(), x, y);
  return false;
}

void PlotSurface::moveAnnotationTo(PlotAnnotation& annotation, QPointF anchor) {
  const QPointF percent = PixelToDataViewPercent(anchor);
  const double axisX = xAxis_->PixelsToPosition(anchor.x());
  const double axisY = yAxis_->PixelsToPosition(anchor.y());
  switch (annotation.Reference()) {
  case PlotReference::DataView:
    annotation.SetPosition(percent.x(), percent.y());
    break;
  case PlotReference::Channel:
    annotation.SetPosition(axisX, axisY);
    break;
  case PlotReference::XChannelYDataView:
    annotation.SetPosition(axisX, percent.y());
    break;
  case PlotReference::XDataViewYChannel:
    annotation.SetPosition(percent.x(), axisY);
    break;
  }
}

bool PlotSurface::mouseRelease() {
  released_ = drag_;
  drag_ = Drag();
  return released_.consumed;
}

void PlotSurface::mouseReleased(QMouseEvent* event) {
  // Runs after the plot component has ended a zoom box, so a handler of the
  // release may switch the pointer mode without cancelling the zoom.
  const QPointF at = event->position();
  const int x = static_cast<int>(at.x());
  const int y = static_cast<int>(at.y());
  const Drag done = released_;
  released_ = Drag();
  if (done.pressedLimit != NoPlotHandle && LimitByHandle(done.pressedLimit) && OnMouseUpLimit)
    OnMouseUpLimit(done.pressedLimit, event->button(), event->modifiers(), x, y);
  if (done.annotation != NoPlotHandle && AnnotationByHandle(done.annotation)) {
    if (done.moved) {
      if (OnAnnotationMoved)
        OnAnnotationMoved(done.annotation);
    } else if (event->button() == Qt::LeftButton && OnAnnotationClick) {
      OnAnnotationClick(done.annotation);
    }
  }
  if (OnMouseUp)
    OnMouseUp(event->button(), event->modifiers(), x, y);
  // Menus open last, on the release: a menu runs its own event loop, and the
  // press and release of the click are complete by then.
  if (event->button() == Qt::RightButton) {
    const QPoint global = event->globalPosition().toPoint();
    if (done.popupAnnotation != NoPlotHandle && AnnotationByHandle(done.popupAnnotation)) {
      if (OnAnnotationPopupMenu)
        OnAnnotationPopupMenu(done.popupAnnotation, global);
    } else if (done.popupDataView && OnPopupMenuDataView) {
      OnPopupMenuDataView(global);
    }
  }
}

bool PlotSurface::keyPress(QKeyEvent* event) { return OnKeyDown && OnKeyDown(event->key(), event->modifiers()); }

void PlotSurface::axisRangeChanged(bool horizontal, double oldMin, double oldSpan, double newMin, double newSpan) {
  auto& onMin = horizontal ? OnXAxisMinChange : OnYAxisMinChange;
  auto& onSpan = horizontal ? OnXAxisSpanChange : OnYAxisSpanChange;
  if (newMin != oldMin && onMin)
    onMin(newMin);
  if (newSpan != oldSpan && onSpan)
    onSpan(newSpan);
}

// --- updates and output ------------------------------------------------------

void PlotSurface::BeginUpdate() { ++updateDepth_; }

void PlotSurface::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0)
    Changed();
}

void PlotSurface::Changed() {
  if (updateDepth_ == 0 && !drawHeldForReduction())
    canvas_->DrawSoon();
}

// A new long trace is reduced on the worker while the user-interface thread
// goes on: drawn now, the plot would show the old reduction and draw again
// when the new one arrives. It draws once instead, when the graph that holds
// the draw has its reduction; that graph asks for the draw then.
bool PlotSurface::drawHeldForReduction() {
  bool held = false;
  for (int i = 0; i < canvas_->graphCount(); ++i)
    if (auto* graph = dynamic_cast<ColumnReducedGraph*>(canvas_->graph(i)))
      held = graph->HoldsDraw() || held;
  return held;
}

void PlotSurface::Replot() {
  // The replot lays the plot out itself; only the size must be current.
  if (canvas_->size() != size())
    canvas_->setGeometry(rect());
  canvas_->FitViewport();
  canvas_->replot(QCustomPlot::rpImmediateRefresh);
}

QImage PlotSurface::RenderImage() {
  ensureLayout();
  QImage image(size(), QImage::Format_RGB32);
  image.fill(backgroundColor_);
  QCPPainter painter(&image);
  canvas_->toPainter(&painter, width(), height());
  painter.end();
  return image;
}

QByteArray PlotSurface::RenderEmf() {
  ensureLayout();
  EmfPaintDevice device(size());
  {
    QCPPainter painter(&device);
    painter.setMode(QCPPainter::pmVectorized);
    // The metafile keeps plain fills only: a gradient background goes in as
    // bands of plain colour, drawn here in place of the plot's own.
    const QRect area(QPoint(0, 0), size());
    if (gradientOn_) {
      PaintGradientBands(painter, area, gradientDirection_, gradientStart_, gradientStop_);
      canvas_->setBackground(QPixmap());
      canvas_->setBackground(QBrush(Qt::NoBrush));
    } else {
      painter.fillRect(area, backgroundColor_);
    }
    canvas_->toPainter(&painter, width(), height());
  }
  if (gradientOn_)
    applyBackground();
  return device.Data();
}

bool PlotSurface::SaveImage(const QString& fileName, PlotImageFormat format) {
  if (format == PlotImageFormat::Emf)
    return PlotImageWriter::WriteBytes(fileName, RenderEmf());
  return PlotImageWriter::Write(fileName, RenderImage(), format);
}

void PlotSurface::CopyToClipboard() {
  auto* mime = new QMimeData;
  mime->setData(QStringLiteral("image/x-emf"), RenderEmf());
  mime->setImageData(RenderImage());
  QApplication::clipboard()->setMimeData(mime);
}

bool PlotSurface::PrintOn(QPaintDevice& page, const QRectF& area) {
  ensureLayout();
  QCPPainter painter;
  if (!painter.begin(&page))
    return false;
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  const double scale = std::min(area.width() / std::max(1, width()), area.height() / std::max(1, height()));
  painter.translate(area.topLeft());
  painter.scale(scale, scale);
  canvas_->toPainter(&painter, width(), height());
  return painter.end();
}

void PlotSurface::Print(QPrinter& printer) {
  if (OnBeforePrint)
    OnBeforePrint();
  // The plot's fonts are sized in points: on a page of the printer's own
  // resolution, scaled up to the page, its labels would grow by the ratio of
  // the two resolutions and push the plot off the page. At the screen's
  // resolution the page is the screen's picture, enlarged; the printer's
  // driver still draws it at its own.
  printer.setResolution(logicalDpiY());
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const double margin = PrintMargin * printer.resolution();
  PrintOn(printer, page.adjusted(margin, margin, -margin, -margin).translated(-page.topLeft()));
  Replot();
  if (OnAfterPrint)
    OnAfterPrint();
}

void PlotSurface::Print() {
  QPrinter printer(QPrinter::HighResolution);
  if (PrintShowDialog) {
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
      return;
  }
  Print(printer);
}

} // namespace kr
