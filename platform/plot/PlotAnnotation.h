#pragma once

#include "platform/plot/PlotTypes.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <Qt>

class QCPItemText;

namespace kr {

class PlotSurface;

// A text annotation of a plot surface, plain or in a box. X and Y are
// measured as its Reference says (axis units or percent of the data view,
// Y percent counted from the bottom); the alignments say which side of the
// text lies at that point (left/top: the text extends to the right and down).
// Line breaks in the text are single carriage returns (a line feed works as
// well). Annotations are clipped to the data view.
class PlotAnnotation {
public:
  PlotAnnotation(PlotSurface& surface, PlotHandle handle);
  ~PlotAnnotation();
  PlotAnnotation(const PlotAnnotation&) = delete;
  PlotAnnotation& operator=(const PlotAnnotation&) = delete;

  PlotHandle Handle() const { return handle_; }
  const QString& Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  const QString& Text() const { return text_; }
  void SetText(const QString& text);
  PlotAnnotationStyle Style() const { return style_; }
  void SetStyle(PlotAnnotationStyle style);
  PlotReference Reference() const { return reference_; }
  void SetReference(PlotReference reference);
  double X() const { return x_; }
  double Y() const { return y_; }
  void SetX(double x);
  void SetY(double y);
  void SetPosition(double x, double y);

  QColor PenColor() const { return penColor_; }
  void SetPenColor(const QColor& color);
  Qt::PenStyle PenStyle() const { return penStyle_; }
  void SetPenStyle(Qt::PenStyle style);
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int width);
  QColor BrushColor() const { return brushColor_; }
  void SetBrushColor(const QColor& color);
  Qt::BrushStyle BrushStyle() const { return brushStyle_; }
  void SetBrushStyle(Qt::BrushStyle style);
  QFont Font() const { return font_; }
  void SetFont(const QFont& font);
  QColor FontColor() const { return fontColor_; }
  void SetFontColor(const QColor& color);

  // Space in pixels between the point and the box's aligned edges (none on a
  // centred side).
  double OuterMargin() const { return outerMargin_; }
  void SetOuterMargin(double margin);
  // Space inside the box around the text: horizontal in average character
  // widths, vertical in quarters of the line height.
  double TextMarginHorizontal() const { return marginH_; }
  double TextMarginVertical() const { return marginV_; }
  void SetTextMargins(double horizontal, double vertical);
  PlotHorizontalAlignment HorizontalAlignment() const { return alignH_; }
  PlotVerticalAlignment VerticalAlignment() const { return alignV_; }
  void SetAlignment(PlotHorizontalAlignment horizontal, PlotVerticalAlignment vertical);
  PlotHorizontalAlignment TextLineAlignment() const { return lineAlign_; }
  void SetTextLineAlignment(PlotHorizontalAlignment alignment);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  bool UserCanMove() const { return userCanMove_; }
  void SetUserCanMove(bool on) { userCanMove_ = on; }
  bool UserCanSize() const { return userCanSize_; }
  void SetUserCanSize(bool on) { userCanSize_ = on; }
  bool PopupEnabled() const { return popupEnabled_; }
  void SetPopupEnabled(bool on) { popupEnabled_ = on; }
  bool SelectModeOnlyInteraction() const { return selectModeOnly_; }
  void SetSelectModeOnlyInteraction(bool on) { selectModeOnly_ = on; }
  // The trace whose axes a channel reference uses (by the trace's name).
  const QString& ChannelName() const { return channelName_; }
  void SetChannelName(const QString& name) { channelName_ = name; }

  // The box in widget pixels as last laid out (empty while hidden).
  QRectF BoxRect() const;

private:
  friend class PlotSurface;
  friend class PlotAnnotationItem;
  void place();
  void applyLook();

  PlotSurface& surface_;
  QPointF marginOffset() const;

  QCPItemText* item_;
  PlotHandle handle_;
  QString name_;
  QString text_;
  QString channelName_;
  PlotAnnotationStyle style_ = PlotAnnotationStyle::TextBox;
  PlotReference reference_ = PlotReference::DataView;
  double x_ = 50.0;
  double y_ = 50.0;
  QColor penColor_ = Qt::white;
  Qt::PenStyle penStyle_ = Qt::SolidLine;
  int penWidth_ = 1;
  QColor brushColor_ = Qt::white;
  Qt::BrushStyle brushStyle_ = Qt::SolidPattern;
  QFont font_;
  QColor fontColor_ = Qt::white;
  double outerMargin_ = 0.0;
  double marginH_ = 0.0;
  double marginV_ = 0.0;
  PlotHorizontalAlignment alignH_ = PlotHorizontalAlignment::Left;
  PlotVerticalAlignment alignV_ = PlotVerticalAlignment::Top;
  PlotHorizontalAlignment lineAlign_ = PlotHorizontalAlignment::Left;
  bool visible_ = true;
  int layer_ = PlotDefaultLayer;
  bool userCanMove_ = false;
  bool userCanSize_ = false;
  bool popupEnabled_ = false;
  bool selectModeOnly_ = false;
};

} // namespace kr
