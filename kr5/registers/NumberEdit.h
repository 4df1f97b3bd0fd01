#pragma once

#include <QLineEdit>

#include <optional>

// A one-line edit of a number, as the register panels and the bit editor
// show them: hexadecimal digits after a prefix ("0x"), a decimal integer
// with thousands separators, or a fixed-point number. It parses what the
// user typed without raising: an empty text or a lone "-" reads 0, anything
// else that is no number reads nothing. Leaving the edit is reported by
// exited(); with ReturnIsTab the Enter key moves the focus on like Tab.
class NumberEdit : public QLineEdit {
  Q_OBJECT
public:
  enum Kind { Hex, Decimal, Float };

  explicit NumberEdit(Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  void setKind(Kind kind);
  // The text before hexadecimal digits ("0x"); empty for the other kinds.
  void setPrefix(const QString& prefix) { prefix_ = prefix; }
  QString prefix() const { return prefix_; }
  // Decimals shown by a Float edit.
  void setPrecision(int precision) { precision_ = precision; }
  int precision() const { return precision_; }
  void setReturnIsTab(bool on) { returnIsTab_ = on; }
  // Whether a minus sign may be typed; an unsigned edit refuses it.
  void setSigned(bool on) { signed_ = on; }
  bool isSigned() const { return signed_; }

  // Shows value: upper-case hexadecimal digits without leading zeros after
  // the prefix, a decimal with thousands separators, or fixed-point.
  void setNumber(double value);
  // The number the text holds, or nothing when it is no number.
  std::optional<double> number() const;
  // The width that shows the longest text the edit takes (its maximum
  // length of its widest characters) whole, in its font and style.
  int fittingWidth() const;

signals:
  void exited();

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  Kind kind_;
  QString prefix_;
  int precision_ = 0;
  bool returnIsTab_ = false;
  bool signed_ = true;
};
