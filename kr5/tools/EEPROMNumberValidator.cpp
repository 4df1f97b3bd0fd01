/*
 * Accepts ASCII digits whose value is at most the maximum, keeps an empty text as unfinished
 * input, and refuses any other text while it is being entered.
 */
#include "kr5/tools/EEPROMNumberValidator.h"

#include <algorithm>

EEPROMNumberValidator::EEPROMNumberValidator(std::uint64_t maximum, QObject* parent)
    : QValidator(parent), maximum_(maximum) {}

QValidator::State EEPROMNumberValidator::validate(QString& input, int&) const {
  if (input.isEmpty())
    return Intermediate;
  if (!std::all_of(input.begin(), input.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
    return Invalid;
  // ok turns false beyond 64 bits, so a huge number is refused instead of wrapping.
  bool ok = false;
  const qulonglong value = input.toULongLong(&ok);
  return ok && value <= maximum_ ? Acceptable : Invalid;
}
