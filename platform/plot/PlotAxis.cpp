/*
 * Wraps one QCustomPlot axis: its range, conversions between positions and pixels, its looks and
 * its tick labels. Range, fonts and tick lengths live in the wrapped axis and are read back from
 * it, while label format, line colour and visibility are kept here. For labels the plot calls the
 * custom ticker, which calls TickLabel() for each tick, which formats the value and lets the
 * surface's hook adjust it on horizontal axes. The ticker refers back to this object, so it must
 * stay alive and in place while the plot can draw.
 */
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
  // Replaces the whole label step, so the locale, format character and precision set on the
  // QCustomPlot axis have no effect on these labels.
  QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale&, QChar, int) override {
    QVector<QString> labels;
    labels.reserve(ticks.size());
    for (int i = 0; i < ticks.size(); ++i)
      labels.append(axis_.TickLabel(i, ticks.at(i)));
    return labels;
  }

private:
  const PlotAxis& axis_;
};

// The fewest decimals (up to 12) that show the value to within a billionth
// of the scale it is read against: 12.5 needs 1, a tick that arithmetic left
// at 0.30000000000000004 needs 1, 25000 needs none.
int decimalsFor(double value, double scale) {
  // The larger of the two magnitudes sets the tolerance, so a value far outside the range isn't
  // given digits that are only rounding noise. A third on a scale of 1 stops at 9 decimals, where
  // the error first falls below 1e-9.
  const double tolerance = std::max(std::fabs(scale), std::fabs(value)) * 1e-9;
  double factor = 1.0;
  for (int d = 0; d < 12; ++d, factor *= 10.0) {
    if (std::fabs(std::round(value * factor) / factor - value) <= tolerance)
      return d;
  }
  return 12;
}

// A value to that many significant digits, but never fewer than its whole
// part has and never in exponent form: at two digits 4000 reads 4,000 and
// 125 reads 125, not 4e+03 and 1.3e+02; trailing zeros go, as 0.5 for 0.50.
QString significant(const QLocale& locale, double value, double scale, int precision) {
  // Zero and non-finite values leave here, because their logarithm gives no usable digit count.
  if (!std::isfinite(value) || std::fabs(value) <= std::fabs(scale) * 1e-12)
    return locale.toString(std::isfinite(value) ? 0.0 : value, 'f', 0);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // The magnitude is the power of ten of the first digit: 0.0456 has -2, so two digits need 2 - 1
  // + 2 = 3 decimals and read 0.046. For 4000 the result is -2, clamped to 0.
  const int decimals = std::clamp(precision - 1 - magnitude, 0, 12);
  QString text = locale.toString(value, 'f', decimals);
  // Only zeros behind a decimal point may go; without this test 4000 would lose its own. If
  // nothing is left behind the point it goes too, so 5.0 reads 5.
  if (decimals > 0) {
    while (text.endsWith(locale.zeroDigit()))
      text.chop(locale.zeroDigit().size());
    if (text.endsWith(locale.decimalPoint()))
      text.chop(locale.decimalPoint().size());
  }
  return text;
}

QString formatNumber(double value, double scale, bool grouped, PlotPrecisionStyle style, int precision) {
  QLocale locale;
  locale.setNumberOptions(grouped ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
  // A positive precision is either a fixed number of decimals, where 1.5 at two reads 1.50, or a
  // number of significant digits. Zero or less picks the decimals from the value itself.
  if (precision > 0) {
    if (style == PlotPrecisionStyle::FixedDecimalPoints)
      return locale.toString(value, 'f', precision);
    return significant(locale, value, scale, precision);
  }
  if (std::fabs(value) <= std::fabs(scale) * 1e-12)
    value = 0.0; // a tick at zero that arithmetic left a hair off
  return locale.toString(value, 'f', decimalsFor(value, scale));
}

struct Prefix {
  double scale;
  const char* text;
};

// Must stay in ascending order with the empty prefix at index 5, as FormatLabel() relies on both.
constexpr Prefix prefixes[] = {{1e-15, "f"}, {1e-12, "p"}, {1e-9, "n"}, {1e-6, "u"}, {1e-3, "m"}, {1.0, ""},
                               {1e3, "k"},   {1e6, "M"},   {1e9, "G"},  {1e12, "T"}, {1e15, "P"}};

} // namespace

PlotAxis::PlotAxis(PlotSurface& surface, QCPAxis* axis, QString name)
    : surface_(surface), axis_(axis), name_(std::move(name)) {
  axis_->setTicker(QSharedPointer<QCPAxisTicker>(new PlotAxisTicker(*this)));
  // Takes over the axis's present colour, so hiding and showing the axis before any colour is set
  // brings the same lines back.
  scaleColor_ = axis_->basePen().color();
}

bool PlotAxis::Horizontal() const { return axis_->orientation() == Qt::Horizontal; }

double PlotAxis::Min() const { return axis_->range().lower; }

double PlotAxis::Span() const { return axis_->range().size(); }

// Keeps the span, so the upper end moves along: 0 to 10 with a new minimum of 100 becomes 100 to
// 110.
void PlotAxis::SetMin(double min) { SetMinSpan(min, Span()); }

void PlotAxis::SetSpan(double span) { SetMinSpan(Min(), span); }

// Sets both ends in one step. QCustomPlot ignores a range it can't draw, such as a span of zero,
// and Min() and Span() then still give the old one.
void PlotAxis::SetMinSpan(double min, double span) {
  axis_->setRange(min, min + span);
  surface_.Changed();
}

double PlotAxis::PositionToPixels(double position) const {
  surface_.DataViewRect(); // lays the surface out when it has to be
  return axis_->coordToPixel(position);
}

double PlotAxis::PixelsToPosition(double pixel) const {
  // The conversion uses the axis rectangle, so the layout has to be current here as well.
  surface_.DataViewRect();
  return axis_->pixelToCoord(pixel);
}

// The result is a fraction, not a number up to 100: with minimum 10 and span 20, position 15 gives
// 0.25, and PercentToPosition() turns 0.25 back into 15. Positions outside the range fall below 0
// or above 1.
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

void PlotAxis::SetScaleLinesColor(const QColor& color) {
  scaleColor_ = color;
  applyScaleLines();
}

void PlotAxis::SetVisible(bool visible) {
  visible_ = visible;
  applyScaleLines();
}

// Hides the axis by its parts: no pen for the line and ticks, and no tick labels. The title is not
// touched, and the colour is kept for showing it again. A pen width of 0 draws one pixel wide at
// any scale.
void PlotAxis::applyScaleLines() {
  const QPen pen = visible_ ? QPen(scaleColor_, 0) : QPen(Qt::NoPen);
  axis_->setBasePen(pen);
  axis_->setTickPen(pen);
  axis_->setSubTickPen(pen);
  axis_->setTickLabels(visible_);
  surface_.Changed();
}

int PlotAxis::MajorTickLength() const { return axis_->tickLengthOut(); }

int PlotAxis::MinorTickLength() const { return axis_->subTickLengthOut(); }

void PlotAxis::SetTickLengths(int major, int minor) {
  // The first argument is the length inside the plot, so ticks point outwards only, which is the
  // side the getters read.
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

QString PlotAxis::TickLabel(int index, double value) const {
  QString label = FormatLabel(value);
  // The index counts the ticks being drawn now, so the same value can get another index after the
  // range moves.
  if (Horizontal() && surface_.OnXAxisCustomizeLabel)
    surface_.OnXAxisCustomizeLabel(index, value, label);
  return label;
}

QString PlotAxis::FormatLabel(double value) const {
  const double span = Span();
  switch (format_) {
  case PlotLabelFormat::Thousands:
    return formatNumber(value, span, true, precisionStyle_, precision_);
  case PlotLabelFormat::Prefix: {
    // Each label takes the prefix of its own magnitude: 500k and 12.5M on
    // one axis.
    const double magnitude = std::fabs(value);
    // Starts from no prefix, which stays for zero, for non-finite values and for magnitudes below
    // the smallest entry.
    const Prefix* chosen = &prefixes[5];
    if (magnitude > std::fabs(span) * 1e-12 && std::isfinite(magnitude)) {
      // The last entry not above the magnitude wins. The factor just under 1 lets a tick that
      // arithmetic left slightly below 1000 read 1k.
      for (const Prefix& p : prefixes)
        if (magnitude >= p.scale * 0.9999999)
          chosen = &p;
    }
    // The span is divided as well, so the rounding tolerance stays in proportion: 12500000 on a
    // span of 20000000 is formatted as 12.5 on a span of 20, giving 12.5M.
    return formatNumber(value / chosen->scale, span / chosen->scale, false, precisionStyle_, precision_) +
           QString::fromLatin1(chosen->text);
  }
  case PlotLabelFormat::Value:
    break;
  }
  return formatNumber(value, span, false, precisionStyle_, precision_);
}

} // namespace kr
