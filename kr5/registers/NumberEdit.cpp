/*
 * Converts between numbers and text by kind_: setNumber() writes the prefix, base and separators
 * that number() strips again when it reads. number() leaves the text as it is, so half-typed input
 * stays until a caller rewrites it. The two event overrides tell the owner when the edit is left
 * and turn Enter into a focus move. fittingWidth() depends on maxLength(), so the maximum length
 * has to be set before it is asked.
 */
#include "kr5/registers/NumberEdit.h"

#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

NumberEdit::NumberEdit(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
  if (kind == Hex)
    prefix_ = "0x";
}

void NumberEdit::setKind(Kind kind) { kind_ = kind; }

int NumberEdit::fittingWidth() const {
  const QFontMetrics metrics = fontMetrics();
  const auto widestOf = [&metrics](const QString& characters) {
    int widest = 0;
    for (const QChar c : characters)
      widest = std::max(widest, metrics.horizontalAdvance(c));
    return widest;
  };
  const QString prefix = kind_ == Hex ? prefix_ : QString();
  const QString digits = kind_ == Hex ? QStringLiteral("0123456789ABCDEF") : QStringLiteral("0123456789");
  // The prefix uses up part of the maximum length: 6 characters with "0x" leave 4 digit places. A
  // prefix longer than the maximum gives 0, not a negative width.
  const int places = std::max(0, maxLength() - static_cast<int>(prefix.size()));
  // Separators and signs are no wider than a digit in the fonts in use; a
  // digit stands for each.
  const int textWidth = metrics.horizontalAdvance(prefix) + places * widestOf(digits);
  // The line edit's own margins: two pixels each side of the text and one
  // for the cursor, then the text and contents margins and the frame.
  const QMargins text = textMargins();
  const QMargins contents = contentsMargins();
  const int inner = textWidth + 2 * 2 + 1 + text.left() + text.right() + contents.left() + contents.right();
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, metrics.height()), this).width();
}

void NumberEdit::setNumber(double value) {
  switch (kind_) {
  case Hex: {
    // The fraction is cut towards zero and the sign goes before the prefix, so -26.7 shows as
    // "-0x1A".
    const auto whole = static_cast<qint64>(std::trunc(value));
    const QString digits = QString::number(whole < 0 ? -whole : whole, 16).toUpper();
    setText((whole < 0 ? "-" : "") + prefix_ + digits);
    break;
  }
  case Decimal:
    setText(QLocale().toString(static_cast<qint64>(std::trunc(value))));
    break;
  case Float:
    setText(QLocale().toString(value, 'f', precision_));
    break;
  }
}

std::optional<double> NumberEdit::number() const {
  QString t = text().trimmed();
  bool negative = false;
  if (t.startsWith('-')) {
    negative = true;
    t = t.mid(1).trimmed();
  }
  if (kind_ == Hex && !prefix_.isEmpty() && t.startsWith(prefix_, Qt::CaseInsensitive))
    t = t.mid(prefix_.size());
  // A prefix without digits also ends here, so "0x" reads 0 while the user is still typing.
  if (t.isEmpty())
    return 0.0;
  const QLocale locale;
  bool ok = false;
  double value = 0;
  switch (kind_) {
  case Hex:
    value = static_cast<double>(t.toLongLong(&ok, 16));
    break;
  case Decimal:
    // The group separators that setNumber() writes have to go first, because toLongLong() does not
    // accept them.
    value = static_cast<double>(t.remove(locale.groupSeparator()).toLongLong(&ok, 10));
    break;
  case Float:
    // The locale's form is tried first; the plain C form is the fallback for a text with a decimal
    // point where the locale writes a comma.
    value = locale.toDouble(t, &ok);
    if (!ok)
      value = t.toDouble(&ok);
    break;
  }
  if (!ok)
    return std::nullopt;
  return negative ? -value : value;
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  emit exited();
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
  if (returnIsTab_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // The base class does not see Enter in this case, so returnPressed() is not emitted; exited()
    // follows once another widget takes the focus.
    focusNextChild();
    return;
  }
  if (!signed_ && event->key() == Qt::Key_Minus)
    return;
  QLineEdit::keyPressEvent(event);
}
