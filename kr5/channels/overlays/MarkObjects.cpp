/*
 * Creates, places and spreads out the line and label that make up a mark. An overlay adds both
 * hidden when it attaches, and on each update works out the label row and the mark's position and
 * passes them to ShowMark. Staggering comes last, because it reads the boxes of labels already
 * placed and visible.
 */
#include "kr5/channels/overlays/MarkObjects.h"

#include "platform/plot/PlotSurface.h"

#include <QRectF>

#include <QFontMetrics>

#include <cmath>

kr::PlotLimit* AddMarkLine(kr::PlotSurface& plot, int& limitIndex, int layer, const QString& name) {
  limitIndex = plot.AddLimit();
  kr::PlotLimit* line = plot.Limit(limitIndex);
  line->SetStyle(kr::PlotLimitStyle::LineX);
  line->SetXAxisName(plot.XAxis().Name());
  line->SetUserCanMove(false);
  line->SetLayer(layer);
  line->SetVisible(false);
  line->SetPopupEnabled(false);
  line->SetEnabled(true);
  line->SetLineWidth(1);
  line->SetLineStyle(kr::PlotLineStyle::Dot);
  line->SetName(name);
  return line;
}

kr::PlotAnnotation* AddMarkLabel(kr::PlotSurface& plot, const QColor& penColor, const QString& channelName,
                                 const QString& name) {
  kr::PlotAnnotation* label = plot.Annotation(plot.AddAnnotation());
  label->SetStyle(kr::PlotAnnotationStyle::TextBox);
  label->SetReference(kr::PlotReference::XChannelYDataView);
  label->SetBrushColor(plot.BackgroundColor());
  label->SetBrushStyle(Qt::SolidPattern);
  label->SetPenStyle(Qt::SolidLine);
  label->SetPenColor(penColor);
  label->SetOuterMargin(0.0);
  label->SetTextMargins(1.0, 0.0);
  label->SetUserCanMove(false);
  label->SetUserCanSize(false);
  label->SetPopupEnabled(false);
  label->SetChannelName(channelName);
  label->SetAlignment(kr::PlotHorizontalAlignment::Left, kr::PlotVerticalAlignment::Top);
  label->SetTextLineAlignment(kr::PlotHorizontalAlignment::Left);
  // A provisional height in percent of the data view; ShowMark replaces it with the row computed
  // for the update.
  label->SetY(98.5);
  QFont font = label->Font();
  font.setPointSizeF(plot.XAxis().LabelsFont().pointSizeF());
  label->SetFont(font);
  label->SetVisible(false);
  label->SetName(name);
  return label;
}

// Turns the font height plus 4 pixels into an axis position and then into percent, so the row
// depends on the plot's current size and must be computed again for each update.
double MarkLabelRow(const kr::PlotSurface& plot, const QFont& labelFont) {
  const int height = std::abs(QFontMetrics(labelFont).height());
  const kr::PlotAxis& axis = plot.YAxis();
  return 100.0 * axis.PositionToPercent(axis.PixelsToPosition(height + 4));
}

// With a bin width of 1000 Hz, bin 10.4 stands at 10400 on a frequency axis and at 10 on a bin
// axis, while bin 10.5 rounds up to 11.
double MarkPosition(double bin, double binWidth, bool frequency) {
  return frequency ? bin * binWidth : std::trunc(bin + 0.5);
}

void ShowMark(kr::PlotLimit& line, kr::PlotAnnotation& label, double position, double labelRow, const QColor& color) {
  line.SetColor(color);
  line.SetLine1Position(position);
  label.SetFontColor(color);
  label.SetPenColor(color);
  label.SetPosition(position, labelRow);
  line.SetVisible(true);
  label.SetVisible(true);
}

// Takes the labels in list order and compares each with the final boxes of those before it, so a
// label only ever gives way to earlier ones.
void StaggerMarkLabels(const kr::PlotSurface& plot, const std::vector<kr::PlotAnnotation*>& labels) {
  const double viewHeight = plot.DataViewRect().height();
  if (viewHeight <= 0.0)
    return;
  std::vector<QRectF> placed;
  for (kr::PlotAnnotation* label : labels) {
    if (label == nullptr || !label->Visible())
      continue;
    QRectF box = label->BoxRect();
    // The extra pixel keeps a label moved by one row from touching the box above it.
    const double step = box.height() + 1.0;
    const auto covers = [&placed](const QRectF& candidate) {
      for (const QRectF& other : placed)
        if (candidate.intersects(other))
          return true;
      return false;
    };
    int rows = 0;
    // A label never leaves the view: past its height it stays where it is.
    while (covers(box) && (rows + 2) * step < viewHeight) {
      box.translate(0.0, step);
      ++rows;
    }
    // Pixels grow downwards but Y is a percentage growing upwards, hence the subtraction: two rows
    // of 21 pixels in a view 420 high lower Y by 10.
    if (rows > 0)
      label->SetPosition(label->X(), label->Y() - rows * step / viewHeight * 100.0);
    placed.push_back(box);
  }
}
