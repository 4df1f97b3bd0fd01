/*
 * Builds a fixed-size modal error dialog entirely in its constructor: four labels and an OK button
 * at set pixel positions, with no layout. The caller replaces the two middle lines through the
 * setters; a line that is not set keeps the text given in the constructor. The dialog is the Qt
 * parent of its controls and so deletes them.
 */
#include "kr5/acquisition/TFormHardwareError.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The label shows this as rich text, where a plain newline would count as a space; each step
// therefore ends in a markup line break.
const char* const instructions = "Please do the following:<br><br>"
                                 "<div style=\"margin-left:9px\">"
                                 "Disconnect the USB cable from the Evaluation Board.<br>"
                                 "Exit Kestrion 5.<br>"
                                 "Power down the DUT board.<br>"
                                 "Power down the Evalutaion Board.<br>"
                                 "Power up the Evaluation Board.<br>"
                                 "Power up the DUT board.<br>"
                                 "Reattach the USB cable to the Evaluation Board.<br>"
                                 "Restart Kestrion 5.</div><br>"
                                 "If this error continues, please contact your Tarvex representative.";

// The parent owns the returned label. The format is set explicitly because QLabel would otherwise
// guess it from the text, and an error text with angle brackets could be taken for markup.
QLabel* label(QWidget* parent, const char* name, const QString& text, Qt::TextFormat format, QRect geometry) {
  auto* const l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextFormat(format);
  l->setText(text);
  l->setGeometry(geometry);
  return l;
}

} // namespace

TFormHardwareError::TFormHardwareError(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint),
      HTMLabelHardwareError(
          label(this, "HTMLabelHardwareError", "A hardware error has occurred.", Qt::RichText, QRect(19, 19, 424, 17))),
      HTMLabelErrorLine1(label(this, "HTMLabelErrorLine1", "Error Line 1", Qt::PlainText, QRect(31, 42, 424, 17))),
      HTMLabelErrorLine2(label(this, "HTMLabelErrorLine2", "This is most likely caused by a failed data acquisition.",
                               Qt::PlainText, QRect(31, 65, 424, 17))),
      HTMLabelInstructions(label(this, "HTMLabelInstructions", instructions, Qt::RichText, QRect(19, 93, 434, 164))),
      AdvGlowButtonOK(new QPushButton("OK", this)) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormHardwareError", "Hardware Error Module", false, 0xEE709F);
  if (Logger) {
    Logger->EnterMethod("TFormHardwareError constructor");
    Logger->ExitMethod("TFormHardwareError constructor");
  }
  setWindowTitle("Hardware Error");
  setModal(true);
  // The positions count on this size: the button's left edge of 184 centres its width of 100,
  // since (468 - 100) / 2 = 184, and it ends at 264 + 21 = 285, above the bottom edge at 294.
  setFixedSize(468, 294);
  setFont(QFont("Tahoma", 8));
  AdvGlowButtonOK->setObjectName("AdvGlowButtonOK");
  AdvGlowButtonOK->setGeometry(184, 264, 100, 21);
  AdvGlowButtonOK->setDefault(true);
  connect(AdvGlowButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

TFormHardwareError::~TFormHardwareError() {
  if (Logger) {
    Logger->EnterMethod("TFormHardwareError destructor");
    Logger->ExitMethod("TFormHardwareError destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

void TFormHardwareError::SetErrorLine1(const QString& text) { HTMLabelErrorLine1->setText(text); }

void TFormHardwareError::SetErrorLine2(const QString& text) { HTMLabelErrorLine2->setText(text); }
