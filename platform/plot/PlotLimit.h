#pragma once

#include "platform/plot/PlotTypes.h"

#include <QColor>
#include <QString>
#include <Qt>

class QCPItemStraightLine;
class QCPItemRect;
class QCPLayerable;

namespace kr {

class PlotSurface;

// A limit of a plot surface: a vertical line on the X axis, a horizontal line
// on the Y axis, or a vertical band between two X positions. A movable limit
// is dragged with the left mouse button; each move raises the surface's
// line-1 or line-2 position event with the new position.
class PlotLimit {
public:
  PlotLimit(PlotSurface& surface, PlotHandle handle);
  ~PlotLimit();
  PlotLimit(const PlotLimit&) = delete;
  PlotLimit& operator=(const PlotLimit&) = delete;

  PlotHandle Handle() const { return handle_; }
  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  PlotLimitStyle Style() const { return style_; }
  void SetStyle(PlotLimitStyle style);
  double Line1Position() const { return line1_; }
  void SetLine1Position(double position);
  double Line2Position() const { return line2_; }
  void SetLine2Position(double position);
  QColor Color() const { return color_; }
  void SetColor(const QColor& color);
  int LineWidth() const { return lineWidth_; }
  void SetLineWidth(int width);
  PlotLineStyle LineStyle() const { return lineStyle_; }
  void SetLineStyle(PlotLineStyle style);
  // The fill of a band (Qt::NoBrush, Qt::FDiagPattern, Qt::DiagCrossPattern ...).
  Qt::BrushStyle FillStyle() const { return fillStyle_; }
  void SetFillStyle(Qt::BrushStyle style);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // A disabled limit is drawn but does not react to the mouse.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool UserCanMove() const { return userCanMove_; }
  void SetUserCanMove(bool on) { userCanMove_ = on; }
  bool PopupEnabled() const { return popupEnabled_; }
  void SetPopupEnabled(bool on) { popupEnabled_ = on; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  const QString& XAxisName() const { return xAxisName_; }
  void SetXAxisName(const QString& name) { xAxisName_ = name; }
  const QString& YAxisName() const { return yAxisName_; }
  void SetYAxisName(const QString& name) { yAxisName_ = name; }

  // 1 or 2 when the pixel point lies on line 1 or line 2 (within the
  // tolerance), 0 otherwise. Only a visible limit is hit.
  int HitLine(double x, double y, double tolerance) const;

private:
  friend class PlotSurface;
  void rebuild();
  void applyPosition();
  void applyLook();
  // The plot component object that draws the limit.
  QCPLayerable* item() const;

  PlotSurface& surface_;
  PlotHandle handle_;
  QCPItemStraightLine* line_ = nullptr;
  QCPItemRect* band_ = nullptr;
  QString name_;
  QString xAxisName_;
  QString yAxisName_;
  PlotLimitStyle style_ = PlotLimitStyle::LineX;
  double line1_ = 0.0;
  double line2_ = 0.0;
  QColor color_ = Qt::white;
  int lineWidth_ = 1;
  PlotLineStyle lineStyle_ = PlotLineStyle::Solid;
  Qt::BrushStyle fillStyle_ = Qt::NoBrush;
  bool visible_ = true;
  bool enabled_ = true;
  bool userCanMove_ = true;
  bool popupEnabled_ = true;
  int layer_ = PlotDefaultLayer;
};

} // namespace kr
