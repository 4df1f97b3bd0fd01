#pragma once

#include "platform/plot/PlotAnnotation.h"
#include "platform/plot/PlotAxis.h"
#include "platform/plot/PlotDataCursor.h"
#include "platform/plot/PlotImageFormat.h"
#include "platform/plot/PlotLimit.h"
#include "platform/plot/PlotTrace.h"
#include "platform/plot/PlotTypes.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCPLayerable;
class QCustomPlot;
class QMouseEvent;
class QKeyEvent;
class QPaintDevice;
class QPrinter;

namespace kr {

class PlotCanvas;

enum class PlotGridKind { MajorX = 0, MajorY = 1, MinorX = 2, MinorY = 3 };

struct PlotGridLines {
  bool Visible = true;
  QColor Color = Qt::gray;
  PlotLineStyle Style = PlotLineStyle::Solid;
};

// The plot surface of a plot window: one X axis ("X-Axis 1") and one Y axis
// ("Y-Axis 1") around a data view, traces, limits (lines and bands),
// annotations, a data cursor, grids, a plain or gradient background, printing,
// clipboard copy and image files.
//
// Traces, limits and annotations each live in a list: a new object's index is
// the list's count before it was added, and deleting an object shifts the
// indexes after it. Each object also has a handle that never changes; the
// object pointers stay valid until that object is deleted. Events name
// objects by handle; IndexOf* turns a handle into the current index.
//
// Objects are drawn by layer, lowest first (data view 90, objects 100 unless
// set; layers 90 .. 121 keep their numeric order); within a layer the object
// put there last is on top. The mouse finds the topmost object.
//
// Events are plain handlers: assigning one attaches it, assigning nullptr (or
// a PlotEventDetach for a while) detaches it. Axis events fire on every range
// change, the program's own included, so code that moves an axis detaches
// the handler first.
class PlotSurface : public QWidget {
public:
  explicit PlotSurface(QWidget* parent = nullptr);
  ~PlotSurface() override;

  // Axes.
  PlotAxis& XAxis() { return *xAxis_; }
  PlotAxis& YAxis() { return *yAxis_; }
  const PlotAxis& XAxis() const { return *xAxis_; }
  const PlotAxis& YAxis() const { return *yAxis_; }
  // The axis of that name, nullptr when there is none.
  PlotAxis* Axis(const QString& name);

  // Traces.
  int AddTrace();
  int TraceCount() const { return static_cast<int>(traces_.size()); }
  PlotTrace* Trace(int index) const;
  PlotTrace* TraceByHandle(PlotHandle handle) const;
  int IndexOfTrace(PlotHandle handle) const;
  int FindTrace(const QString& name) const; // first match, -1 when none
  void DeleteTrace(int index);
  void DeleteAllTraces();

  // Limits.
  int AddLimit();
  int LimitCount() const { return static_cast<int>(limits_.size()); }
  PlotLimit* Limit(int index) const;
  PlotLimit* LimitByHandle(PlotHandle handle) const;
  int IndexOfLimit(PlotHandle handle) const;
  int FindLimit(const QString& name) const;
  void DeleteLimit(int index);
  void DeleteAllLimits();

  // Annotations.
  int AddAnnotation();
  int AnnotationCount() const { return static_cast<int>(annotations_.size()); }
  PlotAnnotation* Annotation(int index) const;
  PlotAnnotation* AnnotationByHandle(PlotHandle handle) const;
  int IndexOfAnnotation(PlotHandle handle) const;
  int FindAnnotation(const QString& name) const;
  void DeleteAnnotation(int index);
  void DeleteAllAnnotations();
  // The look a new annotation starts with.
  void SetAnnotationDefaults(const QFont& font, const QColor& fontColor, const QColor& brushColor);

  PlotDataCursor& DataCursor() { return *cursor_; }

  // Data view, grids and background.
  QRect DataViewRect() const;
  QPointF DataViewPercentToPixel(QPointF percent) const;
  QPointF PixelToDataViewPercent(QPointF pixel) const;
  PlotGridLines Grid(PlotGridKind kind) const;
  void SetGrid(PlotGridKind kind, const PlotGridLines& lines);
  QColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const QColor& color);
  bool BackgroundGradientEnabled() const { return gradientOn_; }
  QColor BackgroundStartColor() const { return gradientStart_; }
  QColor BackgroundStopColor() const { return gradientStop_; }
  PlotGradientDirection BackgroundGradientDirection() const { return gradientDirection_; }
  void SetBackgroundGradient(bool enabled, const QColor& start, const QColor& stop, PlotGradientDirection direction);

  // Interaction.
  PlotPointerMode PointerMode() const { return pointerMode_; }
  void SetPointerMode(PlotPointerMode mode);
  // The size of a text block in a font as annotations draw it (lines broken
  // at carriage returns).
  QSizeF TextExtent(const QString& text, const QFont& font) const;
  // The topmost visible object under a widget pixel, NoPlotHandle when none.
  PlotHandle AnnotationAt(QPointF pixel) const;
  PlotHandle LimitAt(QPointF pixel, int* line = nullptr) const;

  // Updates: between BeginUpdate and EndUpdate (they nest) changes do not
  // redraw; the last EndUpdate redraws once.
  void BeginUpdate();
  void EndUpdate();
  // Lays out and draws now.
  void Replot();

  // Output. Images are rendered at the widget's current size.
  QImage RenderImage();
  // The plot as enhanced-metafile records (vector drawing).
  QByteArray RenderEmf();
  bool SaveImage(const QString& fileName, PlotImageFormat format);
  // Puts the plot on the clipboard as a metafile and as a bitmap.
  void CopyToClipboard();
  // Prints on the printer, fitted to its page inside the print margins;
  // raises OnBeforePrint before and OnAfterPrint after.
  void Print(QPrinter& printer);
  // Draws the plot as it shows on the screen, scaled to fit the area of a
  // page of the screen's resolution; false when the page cannot be painted.
  bool PrintOn(QPaintDevice& page, const QRectF& area);
  // Asks with the print dialog first when PrintShowDialog is set; a cancelled
  // dialog prints nothing.
  void Print();
  bool PrintShowDialog = true;
  double PrintMargin = 1.0; // inches on each side

  // Events.
  std::function<void(double)> OnXAxisMinChange;
  std::function<void(double)> OnXAxisSpanChange;
  std::function<void(double)> OnYAxisMinChange;
  std::function<void(double)> OnYAxisSpanChange;
  // Lets the window rewrite an X axis label (index of the tick from the left,
  // its value, the text made in the axis's format) before it is drawn.
  std::function<void(int, double, QString&)> OnXAxisCustomizeLabel;
  std::function<void(PlotHandle, double)> OnLimitLine1PositionChange;
  std::function<void(PlotHandle, double)> OnLimitLine2PositionChange;
  std::function<void(PlotHandle, Qt::KeyboardModifiers, int, int)> OnMouseMoveLimit;
  std::function<void(PlotHandle, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDownLimit;
  std::function<void(PlotHandle, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUpLimit;
  std::function<void(PlotHandle, Qt::KeyboardModifiers, int, int)> OnMouseMoveAnnotation;
  std::function<void(PlotHandle)> OnAnnotationClick;
  // Right clicks, raised on the release (after OnMouseUp), with the global
  // position for the menu.
  std::function<void(PlotHandle, QPoint)> OnAnnotationPopupMenu;
  std::function<void(PlotHandle)> OnAnnotationMoved;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDownDataView;
  std::function<void(Qt::KeyboardModifiers, int, int)> OnMouseMoveDataView;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseUp;
  std::function<void(QPoint)> OnPopupMenuDataView;           // global position
  std::function<bool(int, Qt::KeyboardModifiers)> OnKeyDown; // true: consumed
  std::function<void()> OnBeforePrint;
  std::function<void()> OnAfterPrint;
  std::function<void()> OnResize;

  // Used by the objects: redraw unless inside BeginUpdate/EndUpdate, and the
  // plot component layer for a layer number.
  void Changed();
  void PlaceOnLayer(QCPLayerable* layerable, int layer);
  QCustomPlot& Plot() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // Whether a graph holds the draw back until its reduction arrives.
  bool drawHeldForReduction();
  friend class PlotCanvas;
  PlotHandle nextHandle() { return ++lastHandle_; }
  void applyBackground();
  void ensureLayout() const;
  // Mouse and key handling of the canvas; true when the event was used here
  // and the plot component's own handling (zoom box, axis drag) is skipped.
  bool mousePress(QMouseEvent* event);
  bool mouseMove(QMouseEvent* event);
  bool mouseRelease();
  // After the plot component's own release handling (which ends a zoom box).
  void mouseReleased(QMouseEvent* event);
  bool keyPress(QKeyEvent* event);
  void axisRangeChanged(bool horizontal, double oldMin, double oldSpan, double newMin, double newSpan);

  QPointF canvasAnchor(const PlotAnnotation& annotation) const;
  void moveAnnotationTo(PlotAnnotation& annotation, QPointF anchor);

  // What the mouse pressed on, until it is released.
  struct Drag {
    PlotHandle pressedLimit = NoPlotHandle;
    PlotHandle limit = NoPlotHandle; // a limit line being dragged
    int line = 0;
    PlotHandle annotation = NoPlotHandle;
    QPointF offset;
    QPointF anchor;
    QPoint pressAt;
    Qt::MouseButton button = Qt::NoButton;
    bool moved = false;
    bool consumed = false;
    PlotHandle popupAnnotation = NoPlotHandle; // right press on an annotation with its own menu
    bool popupDataView = false;                // right press on the data view
    PlotAxis* scrolledAxis = nullptr;          // a drag on an axis
    QPointF last;
  };
  Drag released_;
  Drag drag_;

  PlotCanvas* canvas_;
  std::unique_ptr<PlotAxis> xAxis_;
  std::unique_ptr<PlotAxis> yAxis_;
  std::unique_ptr<PlotDataCursor> cursor_;
  std::vector<std::unique_ptr<PlotTrace>> traces_;
  std::vector<std::unique_ptr<PlotLimit>> limits_;
  std::vector<std::unique_ptr<PlotAnnotation>> annotations_;
  PlotHandle lastHandle_ = NoPlotHandle;
  int updateDepth_ = 0;
  QColor backgroundColor_ = Qt::black;
  bool gradientOn_ = false;
  QColor gradientStart_ = Qt::blue;
  QColor gradientStop_ = Qt::black;
  PlotGradientDirection gradientDirection_ = PlotGradientDirection::BottomTop;
  PlotPointerMode pointerMode_ = PlotPointerMode::Select;
  QFont annotationFont_;
  QColor annotationFontColor_ = Qt::white;
  QColor annotationBrushColor_ = Qt::white;
};

} // namespace kr
