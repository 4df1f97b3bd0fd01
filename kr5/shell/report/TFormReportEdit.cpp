/*
 * Shows the dialog in which the user writes a report and says who it is from. The constructor
 * builds the text box, the sender boxes and the tool bar, then fills in the sender remembered in a
 * file; the destructor writes the sender back. The caller reads the text and the sender straight
 * from the widgets, so it must do so while the dialog still exists.
 */
#include "kr5/shell/report/TFormReportEdit.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/report/TRememberedSender.h"
#include "platform/ui/richtext/RichTextToolBar.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The buddy ties the prompt to its box, so that assistive tools can name the box by it. The text
// is placed inside markup and has to be valid rich text itself.
QLabel* boldPrompt(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel("<b>" + text + "</b>", parent);
  label->setBuddy(buddy);
  return label;
}

} // namespace

TFormReportEdit::TFormReportEdit(QWidget* parent, QString senderFile)
    : QDialog(parent), senderFile_(std::move(senderFile)) {
  // Logger is set only when the logging form exists; the later uses allow for its absence.
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormReportEdit", "Report & Suggestion Editor Module", false, 0x00AEA3);
  const TMethodLog log(Logger, "TFormReportEdit constructor");
  setWindowTitle("Report and Suggestion Editor");
  setObjectName("FormReportEdit");
  setModal(true);
  setFixedSize(639, 432);

  RichEdit = new QTextEdit(this);
  RichEdit->setObjectName("RichEdit");
  RichEdit->setAccessibleName("Report text");
  RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab types a tab into the report instead of moving to the next control.
  RichEdit->setTabChangesFocus(false);
  RichEdit->setFont(QFont("Tahoma"));
  RichEdit->setAcceptRichText(true);

  AdvEditName = new QLineEdit(this);
  AdvEditName->setObjectName("AdvEditName");
  AdvEditName->setToolTip("Enter your name");
  AdvEditName->setAccessibleName("Your name");
  AdvEditEmailAddress = new QLineEdit(this);
  AdvEditEmailAddress->setObjectName("AdvEditEmailAddress");
  AdvEditEmailAddress->setToolTip("Enter your email address");
  AdvEditEmailAddress->setAccessibleName("Your email address");
  // Enter moves on to the next box instead of closing the dialog.
  connect(AdvEditName, &QLineEdit::returnPressed, AdvEditEmailAddress, qOverload<>(&QWidget::setFocus));

  AdvGlowButtonOK = new QPushButton("OK", this);
  AdvGlowButtonOK->setObjectName("AdvGlowButtonOK");
  // An auto-default button would be pressed by Enter in either sender box and close the dialog.
  // With this off, Enter only walks from name to address to this button.
  AdvGlowButtonOK->setAutoDefault(false);
  connect(AdvGlowButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(AdvEditEmailAddress, &QLineEdit::returnPressed, AdvGlowButtonOK, qOverload<>(&QWidget::setFocus));

  // Comes after the text box, which the tool bar is built on, and before the layout, which takes
  // the tool bar in.
  buildToolBar();

  auto* senderGrid = new QGridLayout;
  senderGrid->addWidget(boldPrompt("Please enter your name:", AdvEditName, this), 0, 0);
  senderGrid->addWidget(AdvEditName, 0, 1);
  senderGrid->addWidget(boldPrompt("Please enter your email address:", AdvEditEmailAddress, this), 1, 0);
  senderGrid->addWidget(AdvEditEmailAddress, 1, 1);
  // Third column, spanning both rows, so the button stands beside the two sender boxes.
  senderGrid->addWidget(AdvGlowButtonOK, 0, 2, 2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(AdvToolBar);
  // The stretch of 1 gives the text box the height that the tool bar and the sender rows leave
  // over.
  layout->addWidget(RichEdit, 1);
  layout->addLayout(senderGrid);

  // The boxes are filled before the constructor returns, because the caller builds the report's
  // "From:" line from them right away.
  const TRememberedSender sender = TRememberedSender::Read(senderFile_);
  AdvEditName->setText(sender.Name);
  AdvEditEmailAddress->setText(sender.Email);
}

// The sender is remembered however the dialog was closed, with OK or without. The boxes can still
// be read here, since Qt deletes the child widgets only in the base class destructor, after this
// body.
TFormReportEdit::~TFormReportEdit() {
  {
    // The inner block ends this log entry before Logger is released below; without it the entry
    // would close on a released logger.
    const TMethodLog log(Logger, "TFormReportEdit destructor");
    // Write comes first in the condition, so the file is written even without a logger; only the
    // error message depends on one.
    if (!TRememberedSender{AdvEditName->text(), AdvEditEmailAddress->text()}.Write(senderFile_) && Logger)
      Logger->Error("Error writing madExcept user keys");
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Each entry puts one command on the bar, in the order listed. The function passed last shows the
// bar's own dialogs through the program's UI services, the same way this editor is shown.
void TFormReportEdit::buildToolBar() {
  AdvToolBar = new kr::RichTextToolBar(
      *RichEdit,
      {
          {kr::RichTextCommand::Font, {}, {}, "Font"},
          {kr::RichTextCommand::FontSize, {}, {}, "Font size"},
          {kr::RichTextCommand::Colour, {}, "Text colour", "Text colour"},
          {kr::RichTextCommand::Print, "Print", "Print", {}},
          {kr::RichTextCommand::PrintSetup, "Setup", "Print set-up", "Print set-up"},
          {kr::RichTextCommand::Undo, "Undo", "Undo", {}},
          {kr::RichTextCommand::Bold, "B", "Bold", "Bold"},
          {kr::RichTextCommand::Italic, "I", "Italic", "Italic"},
          {kr::RichTextCommand::Underline, "U", "Underline", "Underline"},
          {kr::RichTextCommand::StrikeOut, "S", "Strike out", "Strike out"},
          {kr::RichTextCommand::AlignLeft, "Left", "Align left", "Align left"},
          {kr::RichTextCommand::AlignCentre, "Centre", "Centre", {}},
          {kr::RichTextCommand::AlignRight, "Right", "Align right", "Align right"},
          {kr::RichTextCommand::Bullets, "Bullets", "Bullets", {}},
          {kr::RichTextCommand::DateTime, "Date", "Insert date and time...", "Insert date and time"},
      },
      [](QDialog& dialog) { return UiServices::Current().ShowModal(dialog); }, this);
  AdvToolBar->setObjectName("AdvToolBar");
  // These pointers refer to parts of the tool bar, kept here for direct access.
  AdvOfficeFontSelector = AdvToolBar->fontSelector();
  AdvOfficeFontSizeSelector = AdvToolBar->fontSizeSelector();
  AdvOfficeColorSelector = AdvToolBar->colourSelector();
  // ActionInsertDateTimeExecute triggers this action, so the DateTime entry has to stay in the
  // list above.
  ActionInsertDateTime = AdvToolBar->action(kr::RichTextCommand::DateTime);
  AdvGlowButtonDate = AdvToolBar->button(kr::RichTextCommand::DateTime);
}

// Focus is set at each showing rather than in the constructor, so that typing starts in the report
// text and not in the sender boxes. The caller has already put the cursor at the end of the
// template.
void TFormReportEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RichEdit->setFocus();
}

// Goes through the tool bar's action, so a call from code and a click on the button do the same.
void TFormReportEdit::ActionInsertDateTimeExecute() { ActionInsertDateTime->trigger(); }
