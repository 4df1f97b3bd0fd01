/*
 * Adds hexadecimal to a QDoubleSpinBox by overriding its three text hooks; the other types go
 * straight to the base class. The value stays a double throughout, and type_ decides only how it
 * is written and read.
 */
#include "kr5/registers/RegisterSpinEdit.h"

#include <cmath>

RegisterSpinEdit::RegisterSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
  setDecimals(0);
  // Whole numbers up to 1e15 are exact in a double, whose limit is 2^53, about 9e15.
  setRange(-1e15, 1e15);
}

void RegisterSpinEdit::setSpinType(SpinType type) {
  type_ = type;
  if (type != sptFloat)
    setDecimals(0);
  // Setting the same value again makes the base class rewrite the text in the new form.
  setValue(value());
}

QString RegisterSpinEdit::textFromValue(double value) const {
  if (type_ != sptHex)
    return QDoubleSpinBox::textFromValue(value);
  const auto whole = static_cast<qint64>(std::trunc(value));
  return (whole < 0 ? "-" : "") + QString::number(whole < 0 ? -whole : whole, 16).toUpper();
}

double RegisterSpinEdit::valueFromText(const QString& text) const {
  if (type_ != sptHex)
    return QDoubleSpinBox::valueFromText(text);
  bool ok = false;
  const qint64 whole = text.trimmed().toLongLong(&ok, 16);
  // A text that cannot be read keeps the current value.
  return ok ? static_cast<double>(whole) : value();
}

QValidator::State RegisterSpinEdit::validate(QString& input, int& pos) const {
  if (type_ != sptHex)
    return QDoubleSpinBox::validate(input, pos);
  QString digits = input.trimmed();
  if (digits.startsWith('-'))
    digits = digits.mid(1);
  // An empty text or a lone "-" must pass as unfinished, or typing could not begin.
  if (digits.isEmpty())
    return QValidator::Intermediate;
  bool ok = false;
  const qint64 whole = input.trimmed().toLongLong(&ok, 16);
  if (!ok)
    return QValidator::Invalid;
  return whole >= minimum() && whole <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}
