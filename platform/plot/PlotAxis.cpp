#include "platform/plot/PlotAxis.h"

#include "platform/plot/PlotSurface.h"

#include <qcustomplot.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// Draws the tick labels in the axis's own label format.
class PlotAxisTicker : public QCPAxisTicker {
public:
  explicit PlotAxisTicker(const PlotAxis& axis) : axis_(axis) {}

protected:
  QString getTickLabel(double tick, const QLocale&, QChar, int) override { return axis_.FormatLabel(tick); }

private:
  const PlotAxis& axis_;
};

// Enough decimals to tell the labels of ticks about a fifth of the span
// apart, none for whole-number steps.
int decimalsForStep(double step) {
  if (!(step > 0.0) || step >= 1.0 || !std::isfinite(step))
    return 0;
  return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 12);
}

QString formatNumber(double value, int decimals, bool grouped, PlotPrecisionStyle style, int precision) {
  QLocale locale;
  if (!grouped)
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
  if (precision > 0) {
    if (style == PlotPrecisionStyle::FixedDecimalPoints)
      return locale.toString(value, 'f', precision);
    return locale.toString(value, 'g', precision);
  }
  if (std::fabs(value) < 1e-12 * std::max(1.0, std::pow(10.0, -decimals)))
    value = 0.0;
  return locale.toString(value, 'f', decimals);
}

struct Prefix {
  double scale;
  const char* text;
};

constexpr Prefix prefixes[] = {{1e-15, "f"}, {1e-12, "p"}, {1e-9, "n"}, {1e-6, "u"}, {1e-3, "m"}, {1.0, ""},
                               {1e3, "k"},   {1e6, "M"},   {1e9, "G"},  {1e12, "T"}, {1e15, "P"}};

} // namespace

PlotAxis::PlotAxis(PlotSurface& surface, QCPAxis* axis, QString name)
    : surface_(surface), axis_(axis), name_(std::move(name)) {
  axis_->setTicker(QSharedPointer<QCPAxisTicker>(new PlotAxisTicker(*this)));
}

bool PlotAxis::Horizontal() const { return axis_->orientation() == Qt::Horizontal; }

double PlotAxis::Min() const { return axis_->range().lower; }

double PlotAxis::Span() const { return axis_->range().size(); }

void PlotAxis::SetMin(double min) { SetMinSpan(min, Span()); }

void PlotAxis::SetSpan(double span) { SetMinSpan(Min(), span); }

void PlotAxis::SetMinSpan(double min, double span) {
  axis_->setRange(min, min + span);
  surface_.Changed();
}

double PlotAxis::PositionToPixels(double position) const {
  surface_.DataViewRect(); // lays the surface out when it has to be
  return axis_->coordToPixel(position);
}

double PlotAxis::PixelsToPosition(double pixel) const {
  surface_.DataViewRect();
  return axis_->pixelToCoord(pixel);
}

double PlotAxis::PositionToPercent(double position) const {
  const double span = Span();
  return span == 0.0 ? 0.0 : (position - Min()) / span;
}

double PlotAxis::PercentToPosition(double fraction) const { return Min() + fraction * Span(); }

QString PlotAxis::Title() const { return axis_->label(); }

void PlotAxis::SetTitle(const QString& title) {
  axis_->setLabel(title);
  surface_.Changed();
}

QFont PlotAxis::TitleFont() const { return axis_->labelFont(); }

void PlotAxis::SetTitleFont(const QFont& font, const QColor& color) {
  axis_->setLabelFont(font);
  axis_->setLabelColor(color);
  surface_.Changed();
}

QFont PlotAxis::LabelsFont() const { return axis_->tickLabelFont(); }

QColor PlotAxis::LabelsColor() const { return axis_->tickLabelColor(); }

void PlotAxis::SetLabelsFont(const QFont& font, const QColor& color) {
  axis_->setTickLabelFont(font);
  axis_->setTickLabelColor(color);
  surface_.Changed();
}

QColor PlotAxis::ScaleLinesColor() const { return axis_->basePen().color(); }

void PlotAxis::SetScaleLinesColor(const QColor& color) {
  QPen base = axis_->basePen();
  base.setColor(color);
  axis_->setBasePen(base);
  QPen tick = axis_->tickPen();
  tick.setColor(color);
  axis_->setTickPen(tick);
  QPen sub = axis_->subTickPen();
  sub.setColor(color);
  axis_->setSubTickPen(sub);
  surface_.Changed();
}

int PlotAxis::MajorTickLength() const { return axis_->tickLengthOut(); }

int PlotAxis::MinorTickLength() const { return axis_->subTickLengthOut(); }

void PlotAxis::SetTickLengths(int major, int minor) {
  axis_->setTickLength(0, major);
  axis_->setSubTickLength(0, minor);
  surface_.Changed();
}

void PlotAxis::SetLabelFormat(PlotLabelFormat format, int precision, PlotPrecisionStyle style) {
  format_ = format;
  precision_ = precision;
  precisionStyle_ = style;
  surface_.Changed();
}

QString PlotAxis::FormatLabel(double value) const {
  const double step = Span() / 5.0;
  switch (format_) {
  case PlotLabelFormat::Thousands:
    return formatNumber(value, decimalsForStep(step), true, precisionStyle_, precision_);
  case PlotLabelFormat::Prefix: {
    const double magnitude = std::max(std::fabs(value), std::fabs(step));
    const Prefix* chosen = &prefixes[5];
    if (magnitude > 0.0 && std::isfinite(magnitude)) {
      for (const Prefix& p : prefixes)
        if (magnitude >= p.scale * 0.9999999)
          chosen = &p;
    }
    return formatNumber(value / chosen->scale, decimalsForStep(step / chosen->scale), false, precisionStyle_,
                        precision_) +
           QString::fromLatin1(chosen->text);
  }
  case PlotLabelFormat::Value:
    break;
  }
  return formatNumber(value, decimalsForStep(step), false, precisionStyle_, precision_);
}

} // namespace kr
