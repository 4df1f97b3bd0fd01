#pragma once

#include "platform/plot/PlotTypes.h"

#include <QColor>
#include <QFont>
#include <QString>

class QCPAxis;

namespace kr {

class PlotSurface;

// One axis of a plot surface (the surface has one X and one Y axis, found by
// name). Min and span describe the visible range; setting them raises the
// surface's min-change and span-change events unless those are detached.
//
// Conversions: a position is a value in axis units, a pixel is measured in
// the surface's widget coordinates (X from the left, Y from the top) and a
// fraction is the place within the visible range, 0 at the minimum and 1 at
// the maximum (0.25 is "25 percent").
class PlotAxis {
public:
  PlotAxis(PlotSurface& surface, QCPAxis* axis, QString name);
  PlotAxis(const PlotAxis&) = delete;
  PlotAxis& operator=(const PlotAxis&) = delete;

  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  bool Horizontal() const;

  double Min() const;
  double Span() const;
  double Max() const { return Min() + Span(); }
  void SetMin(double min);
  void SetSpan(double span);
  // One change of the range; raises min-change and/or span-change once each.
  void SetMinSpan(double min, double span);

  double PositionToPixels(double position) const;
  double PixelsToPosition(double pixel) const;
  double PositionToPercent(double position) const;
  double PercentToPosition(double fraction) const;

  QString Title() const;
  void SetTitle(const QString& title);
  QFont TitleFont() const;
  void SetTitleFont(const QFont& font, const QColor& color);
  QFont LabelsFont() const;
  QColor LabelsColor() const;
  void SetLabelsFont(const QFont& font, const QColor& color);
  QColor ScaleLinesColor() const { return scaleColor_; }
  void SetScaleLinesColor(const QColor& color);
  // A hidden axis draws neither its scale line, ticks nor labels; its range,
  // grid and conversions stay.
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int MajorTickLength() const;
  int MinorTickLength() const;
  void SetTickLengths(int major, int minor);

  PlotLabelFormat LabelFormat() const { return format_; }
  int Precision() const { return precision_; }
  PlotPrecisionStyle PrecisionStyle() const { return precisionStyle_; }
  void SetLabelFormat(PlotLabelFormat format, int precision, PlotPrecisionStyle style);
  // The label text of a value in the current format.
  QString FormatLabel(double value) const;
  // What the axis draws for its index-th tick: the formatted label, passed
  // through the surface's label event for the X axis.
  QString TickLabel(int index, double value) const;

private:
  void applyScaleLines();

  PlotSurface& surface_;
  QCPAxis* axis_;
  QString name_;
  PlotLabelFormat format_ = PlotLabelFormat::Value;
  int precision_ = 0;
  PlotPrecisionStyle precisionStyle_ = PlotPrecisionStyle::SignificantDigits;
  QColor scaleColor_ = Qt::black;
  bool visible_ = true;
};

} // namespace kr
