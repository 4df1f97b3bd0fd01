#include "kr5/plot/FrequencyAxisLabel.h"

#include <QByteArray>

#include <cmath>

namespace {

// The number at the start of the label, written with the locale's decimal
// separator as the surface writes its labels; reading stops at the first
// character that cannot belong to it.
double leadingNumber(const QString& label, const QLocale& locale) {
  const QString text = label.trimmed();
  QByteArray number;
  bool point = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isDigit())
      number += static_cast<char>(c.digitValue() + '0');
    else if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+') || c == locale.negativeSign().front()))
      number += c == QLatin1Char('+') ? '+' : '-';
    else if (!point && (c == locale.decimalPoint().front() || c == QLatin1Char('.'))) {
      point = true;
      number += '.';
    } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && !number.isEmpty() && i + 1 < text.size() &&
               (text.at(i + 1).isDigit() || text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-'))) {
      // The surface writes large ticks with an exponent ("5e+06").
      number += 'e';
      number += text.at(++i).toLatin1();
      while (i + 1 < text.size() && text.at(i + 1).isDigit())
        number += text.at(++i).toLatin1();
      break;
    } else
      break;
  }
  bool ok = false;
  const double value = number.toDouble(&ok);
  return ok ? value : 0.0;
}

QString wholeNumber(double value, const QLocale& locale) { return locale.toString(std::round(value), 'f', 0); }

} // namespace

QString FrequencyAxisLabel(const QString& label, double xSpan, const QLocale& locale) {
  if (label.isEmpty())
    return label;
  const QChar prefix = label.back().toLower();
  double value = leadingNumber(label, locale);
  double scale = prefix == QLatin1Char('g')   ? 1e9
                 : prefix == QLatin1Char('m') ? 1e6
                 : prefix == QLatin1Char('k') ? 1e3
                                              : 1.0;
  if (xSpan > 1000000.0) {
    // A tick written without a prefix takes the one its size asks for.
    if (scale == 1.0)
      for (const double step : {1e9, 1e6, 1e3})
        if (std::abs(value) >= step) {
          scale = step;
          value /= step;
          break;
        }
    const char* unit = scale == 1e9 ? " GHz" : scale == 1e6 ? " MHz" : scale == 1e3 ? " KHz" : " Hz";
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15) + QLatin1String(unit);
  }
  if (xSpan >= 1000.0) {
    if (scale == 1.0)
      return wholeNumber(value, locale) + QStringLiteral(" Hz");
    return wholeNumber(value * scale / 1e3, locale) + QStringLiteral(" KHz");
  }
  return wholeNumber(value * scale, locale) + QStringLiteral(" Hz");
}
