#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TMyCodeSiteObject;

// The modal dialog that reports a failed board-library call: a fixed
// headline, the failing operation, the library's own error text and the
// steps that bring the hardware back. The two error lines show their texts
// as plain text, whatever they contain.
class TFormHardwareError : public QDialog {
  Q_OBJECT
public:
  explicit TFormHardwareError(QWidget* owner = nullptr);
  ~TFormHardwareError() override;

  // The failing operation.
  void SetErrorLine1(const QString& text);
  // The library's error text; the default line stays when it gives none.
  void SetErrorLine2(const QString& text);

  QLabel* HTMLabelHardwareError;
  QLabel* HTMLabelErrorLine1;
  QLabel* HTMLabelErrorLine2;
  QLabel* HTMLabelInstructions;
  QPushButton* AdvGlowButtonOK;

private:
  TMyCodeSiteObject* Logger = nullptr;
};
