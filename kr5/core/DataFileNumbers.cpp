/*
 * Converts numbers and text between memory and the form data files hold. The number writers try a
 * short format first and parse it again with readsBack, turning to more digits when the value
 * differs; the number readers throw on text they cannot convert.
 */
#include "kr5/core/DataFileNumbers.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace kr {

namespace {

bool readsBack(const char* text, double value) {
  double back = 0.0;
  const auto [end, error] = std::from_chars(text, text + std::strlen(text), back);
  return error == std::errc() && back == value;
}

} // namespace

std::string fixedNumber(double value) {
  // Room for the largest double in "%.2f".
  std::array<char, 512> text{};
  std::snprintf(text.data(), text.size(), "%.2f", value);
  if (readsBack(text.data(), value) || !std::isfinite(value))
    return text.data();
  // Shortest digits that read back exactly: 0.004 gives "0.00" above, which reads as 0, so "0.004"
  // is written.
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size() - 1, value);
  return std::string(text.data(), end);
}

std::string exactNumber(double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.15g", value);
  // 17 significant digits identify every finite double; 0.1 + 0.2 needs them, while 0.1 passes
  // with 15.
  if (!readsBack(text.data(), value))
    std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

std::string oneLine(const QString& text) {
  QString flat = text;
  flat.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
  return flat.toStdString();
}

long long integerValue(const QByteArray& text) {
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  if (!ok)
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
  return value;
}

int smallInteger(const QByteArray& text) {
  const long long value = integerValue(text);
  if (value < INT_MIN || value > INT_MAX)
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid integer value");
  return static_cast<int>(value);
}

double decimalValue(const QByteArray& text) {
  bool ok = false;
  double value = text.toDouble(&ok);
  // Exactly one comma and no point: "2,5" becomes 2.5, but "1,234.5" stays ambiguous and is
  // refused.
  if (!ok && text.count(',') == 1 && !text.contains('.'))
    value = QByteArray(text).replace(',', '.').toDouble(&ok);
  if (!ok || !std::isfinite(value))
    throw std::runtime_error("'" + text.toStdString() + "' is not a valid floating point value");
  return value;
}

QString decodedText(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  // A replacement character already in the bytes is valid UTF-8, so it must not trigger the
  // Latin-1 reading.
  if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
    text = QString::fromLatin1(bytes);
  return text;
}

} // namespace kr
