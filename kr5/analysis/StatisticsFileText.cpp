/*
 * Turns numbers and times into the text of reports and logs. Numbers take a fixed form whatever
 * the user's locale, and so do the log's dates, while the report's heading follows the user's
 * settings. LogReal does the most work: it rounds once to a digit string and an exponent, then
 * places the point by hand.
 */
#include "kr5/analysis/StatisticsFileText.h"

#include "platform/sys/Clock.h"

#include <QDateTime>
#include <QLocale>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

QLocale fileLocale() {
  QLocale locale = QLocale::c();
  // The C locale leaves out group separators by default; with this, 1234.5 at one decimal reads
  // "1,234.5".
  locale.setNumberOptions(QLocale::DefaultNumberOptions); // keep the ',' thousands separator
  return locale;
}

} // namespace

QDateTime StatisticsClockNow() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(kr::Clock::current().now().time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms);
}

QString ReportNumber(double value, int decimals) { return fileLocale().toString(value, 'f', decimals); }

QString ReportDateText(const QDateTime& time) {
  // A QLocale built without arguments is the application's default locale, not the fixed one used
  // for numbers.
  const QLocale locale;
  return locale.toString(time, locale.dateFormat(QLocale::ShortFormat));
}

QString ReportTimeText(const QDateTime& time) {
  const QLocale locale;
  return locale.toString(time, locale.timeFormat(QLocale::LongFormat));
}

QString LogReal(double value) {
  if (std::isnan(value))
    return QStringLiteral("NAN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  // Negative zero also compares equal here, so it is written without a sign.
  if (value == 0.0)
    return QStringLiteral("0");

  // Round to 15 significant digits once; the notation follows the exponent
  // of the rounded value, so 999999999999999.9 becomes 1E15.
  // to_chars, unlike printf, ignores the C locale that the application sets
  // from the environment, so a comma-decimal user still gets '.' here.
  char buffer[32];
  // One digit before the point and 14 after make 15. The longest result has 22 characters, such as
  // a negative value with exponent -308, and the byte held back takes the terminator that atoi
  // needs.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14).ptr;
  *end = '\0';
  const char* p = buffer;
  QString sign;
  if (*p == '-') {
    sign = QStringLiteral("-");
    ++p;
  }
  QString digits;
  for (; *p != 'e'; ++p)
    if (*p != '.')
      digits += QLatin1Char(*p);
  const int exponent = std::atoi(p + 1);
  // Stops at one digit. 1500 arrives as 1.50000000000000e+03 and leaves "15" with exponent 3.
  while (digits.size() > 1 && digits.endsWith(u'0'))
    digits.chop(1);

  if (exponent >= -4 && exponent < 15) {
    QString text;
    if (exponent < 0) {
      // 0.00015 has digits "15" and exponent -4, so three zeros go between the point and the
      // digits.
      text = QStringLiteral("0.") + QString(-exponent - 1, u'0') + digits;
    } else if (digits.size() <= exponent + 1) {
      // A whole number: "15" with exponent 3 gets two zeros and becomes 1500.
      text = digits + QString(exponent + 1 - digits.size(), u'0');
    } else {
      // "125" with exponent 1 splits after two digits into 12.5.
      text = digits.left(exponent + 1) + u'.' + digits.mid(exponent + 1);
    }
    return sign + text;
  }
  QString mantissa = digits.left(1);
  if (digits.size() > 1)
    mantissa += u'.' + digits.mid(1);
  return sign + mantissa + u'E' + QString::number(exponent);
}

QString LogAmplitude(double value, bool measurable) { return measurable ? LogReal(value) : QStringLiteral("N/A"); }

QString LogInteger(int value) { return QString::number(value); }

// In Qt patterns MM is the month and mm the minutes, so the case of the letters matters.
QString LogDate(const QDateTime& time) { return time.toString(QStringLiteral("MM/dd/yyyy")); }

QString LogTime(const QDateTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }
