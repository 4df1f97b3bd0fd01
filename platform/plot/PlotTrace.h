#pragma once

#include "platform/dataflow/XValues.h"
#include "platform/plot/PlotTypes.h"
#include "platform/plot/TraceRange.h"
#include "platform/plot/TraceValueMap.h"

#include <QColor>
#include <QString>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace kr {

class ColumnReducedGraph;
class PlotSurface;

// One trace (data channel) of a plot surface: points in ascending X joined by
// a line. A Y of NaN is a null point: the line breaks there.
//
// Large traces: the points are shared with whoever made them (SetShared) or
// go to the plot component in one interleaved block built in a single pass,
// and each draw reduces the visible ones to a few points per pixel column
// (first, lowest, highest, last; nulls kept), so a million points replot as
// fast as a few thousand.
class PlotTrace {
public:
  // Traces of up to this many points are drawn smoothed (antialiased).
  static constexpr std::size_t kSmoothedPoints = 4096;

  PlotTrace(PlotSurface& surface, ColumnReducedGraph* graph, PlotHandle handle);
  ~PlotTrace();
  PlotTrace(const PlotTrace&) = delete;
  PlotTrace& operator=(const PlotTrace&) = delete;

  PlotHandle Handle() const { return handle_; }
  const QString& Name() const { return name_; }
  void SetName(const QString& name);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  PlotLineStyle LineStyle() const { return lineStyle_; }
  void SetLineStyle(PlotLineStyle style);
  int LineWidth() const { return lineWidth_; }
  void SetLineWidth(int width);
  const QString& XAxisName() const { return xAxisName_; }
  void SetXAxisName(const QString& name) { xAxisName_ = name; }
  const QString& YAxisName() const { return yAxisName_; }
  void SetYAxisName(const QString& name) { yAxisName_ = name; }

  // Replaces all points with a copy of x and y, of equal length (the shorter
  // one counts otherwise).
  void SetData(XSpan x, std::span<const double> y);
  // Replaces all points with x and y themselves, shared with their owner,
  // who changes them only by copy-on-write (an even X holds no array); each
  // point's Y is y's value through map (drawn, given by Y and saved so), and
  // range is that of the mapped points (found where they were made). X not
  // ascending is copied, mapped and put in order, as SetData does. Null
  // arrays hold no points. The trace shares them until the next SetData,
  // SetShared, Append or Clear.
  void SetShared(XValues x, std::shared_ptr<const std::vector<double>> y, const TraceRange& range,
                 TraceValueMap map = {});
  // Appends points after the last one.
  void Append(std::span<const double> x, std::span<const double> y);
  void AddXY(double x, double y);
  void Clear();

  std::size_t Count() const;
  double X(std::size_t index) const;
  double Y(std::size_t index) const;
  // Index of the first point whose X is not below x; Count() when none.
  std::size_t LowerBound(double x) const;

  // Over the points that are not null; NaN when there are none.
  double DataMinX() const { return range_.MinX; }
  double DataMaxX() const { return range_.MaxX; }
  double DataMinY() const { return range_.MinY; }
  double DataMaxY() const { return range_.MaxY; }

  // Writes the points as text: X, a tab and Y per line ("Null" for a null
  // point), each number in general format with up to 15 significant digits
  // and '.' as decimal separator, lines ended by CR LF. False when the file
  // cannot be written.
  bool SaveDataToFile(const QString& fileName) const;

private:
  void takeRange(const TraceRange& range);
  void extend(const TraceRange& added);
  // Moves shared points into the graph's own data.
  void copyShared();
  void applyPen();

  PlotSurface& surface_;
  ColumnReducedGraph* graph_;
  PlotHandle handle_;
  QString name_;
  QString xAxisName_;
  QString yAxisName_;
  bool visible_ = true;
  int layer_ = PlotDefaultLayer;
  QColor color_ = Qt::red;
  PlotLineStyle lineStyle_ = PlotLineStyle::Solid;
  int lineWidth_ = 1;
  TraceRange range_;
};

} // namespace kr
