#pragma once

#include <QDoubleSpinBox>

// The spin edit of the register panels: a whole number shown in decimal or
// as hexadecimal digits, or a fixed-point number. It parses its own text, so
// a hexadecimal value with the digits A to F reads back as the number shown.
class RegisterSpinEdit : public QDoubleSpinBox {
  Q_OBJECT
public:
  enum SpinType { sptNormal, sptHex, sptFloat };

  explicit RegisterSpinEdit(QWidget* parent = nullptr);
  void setSpinType(SpinType type);
  SpinType spinType() const { return type_; }
  bool Signed = false;

protected:
  QString textFromValue(double value) const override;
  double valueFromText(const QString& text) const override;
  QValidator::State validate(QString& input, int& pos) const override;

private:
  SpinType type_ = sptNormal;
};
