#pragma once

#include "platform/plot/PlotTypes.h"

#include <QColor>
#include <QString>

class QCPItemStraightLine;

namespace kr {

class PlotSurface;

// The surface's data cursor: a vertical line at an X position of the data
// view, hidden until shown. A trace's value under it is read with
// PlotTrace::LowerBound.
class PlotDataCursor {
public:
  PlotDataCursor(PlotSurface& surface, QCPItemStraightLine* line);
  PlotDataCursor(const PlotDataCursor&) = delete;
  PlotDataCursor& operator=(const PlotDataCursor&) = delete;

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  double Position() const { return position_; }
  void SetPosition(double x);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);

private:
  void apply();

  PlotSurface& surface_;
  QCPItemStraightLine* line_;
  QString name_ = QStringLiteral("Cursor 1");
  bool visible_ = false;
  double position_ = 0.0;
  QColor color_ = Qt::yellow;
};

} // namespace kr
