#include "kr5/core/DataFileNumbers.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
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
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size() - 1, value);
  return std::string(text.data(), end);
}

std::string exactNumber(double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.15g", value);
  if (!readsBack(text.data(), value))
    std::snprintf(text.data(), text.size(), "%.17g", value);
  return text.data();
}

std::string oneLine(const QString& text) {
  QString flat = text;
  flat.replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "));
  return flat.toStdString();
}

} // namespace kr
