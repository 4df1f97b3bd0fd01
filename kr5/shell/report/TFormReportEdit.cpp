#include "kr5/shell/report/TFormReportEdit.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/report/TRememberedSender.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

namespace {

QLabel* boldPrompt(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel("<b>" + text + "</b>", parent);
  label->setBuddy(buddy);
  return label;
}

} // namespace

TFormReportEdit::TFormReportEdit(QWidget* parent, QString senderFile)
    : QDialog(parent), senderFile_(std::move(senderFile)) {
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
  AdvGlowButtonOK->setAutoDefault(false);
  connect(AdvGlowButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(AdvEditEmailAddress, &QLineEdit::returnPressed, AdvGlowButtonOK, qOverload<>(&QWidget::setFocus));

  buildToolBar();

  auto* senderGrid = new QGridLayout;
  senderGrid->addWidget(boldPrompt("Please enter your name:", AdvEditName, this), 0, 0);
  senderGrid->addWidget(AdvEditName, 0, 1);
  senderGrid->addWidget(boldPrompt("Please enter your email address:", AdvEditEmailAddress, this), 1, 0);
  senderGrid->addWidget(AdvEditEmailAddress, 1, 1);
  senderGrid->addWidget(AdvGlowButtonOK, 0, 2, 2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->addWidget(AdvToolBar);
  layout->addWidget(RichEdit, 1);
  layout->addLayout(senderGrid);

  const TRememberedSender sender = TRememberedSender::Read(senderFile_);
  AdvEditName->setText(sender.Name);
  AdvEditEmailAddress->setText(sender.Email);
  connect(RichEdit, &QTextEdit::cursorPositionChanged, this, &TFormReportEdit::RichEditSelectionChange);
}

TFormReportEdit::~TFormReportEdit() {
  {
    const TMethodLog log(Logger, "TFormReportEdit destructor");
    if (!TRememberedSender{AdvEditName->text(), AdvEditEmailAddress->text()}.Write(senderFile_) && Logger)
      Logger->Error("Error writing madExcept user keys");
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

QAction* TFormReportEdit::addAction(const QString& text, const QString& hint, const QString& shortcut, bool checkable) {
  auto* action = new QAction(text, this);
  action->setToolTip(hint);
  action->setShortcut(QKeySequence(shortcut));
  action->setCheckable(checkable);
  AdvToolBar->addAction(action);
  return action;
}

void TFormReportEdit::buildToolBar() {
  AdvToolBar = new QToolBar(this);
  AdvToolBar->setObjectName("AdvToolBar");
  AdvToolBar->setMovable(false);

  AdvOfficeFontSelector = new QFontComboBox(AdvToolBar);
  AdvOfficeFontSelector->setAccessibleName("Font");
  AdvOfficeFontSelector->setMaximumWidth(140);
  AdvOfficeFontSelector->setCurrentFont(QFont("Arial"));
  AdvOfficeFontSizeSelector = new QComboBox(AdvToolBar);
  AdvOfficeFontSizeSelector->setAccessibleName("Font size");
  for (const int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    AdvOfficeFontSizeSelector->addItem(QString::number(size), size);
  AdvOfficeFontSizeSelector->setCurrentText("10");
  AdvOfficeColorSelector = new QToolButton(AdvToolBar);
  AdvOfficeColorSelector->setAccessibleName("Text colour");
  AdvOfficeColorSelector->setToolTip("Text colour");
  showColor(Qt::black);
  AdvToolBar->addWidget(AdvOfficeFontSelector);
  AdvToolBar->addWidget(AdvOfficeFontSizeSelector);
  AdvToolBar->addWidget(AdvOfficeColorSelector);
  connect(AdvOfficeFontSelector, &QFontComboBox::currentFontChanged, this,
          [this](const QFont& font) { AdvOfficeFontSelectorSelectFontName(font.family()); });
  connect(AdvOfficeFontSizeSelector, &QComboBox::activated, this, [this](int index) {
    AdvOfficeFontSizeSelectorSelectFontSize(AdvOfficeFontSizeSelector->itemData(index).toInt());
  });
  connect(AdvOfficeColorSelector, &QToolButton::clicked, this, [this] {
    const QColor color = QColorDialog::getColor(LastColor, this, "Text colour");
    if (color.isValid())
      AdvOfficeColorSelectorSelectColor(color);
  });

  connect(addAction("Print", "Print", "Ctrl+P", false), &QAction::triggered, this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    UiServices::Current().ShowModal(dialog);
  });
  connect(addAction("Setup", "Print set-up", "", false), &QAction::triggered, this, [this] {
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    UiServices::Current().ShowModal(dialog);
  });
  connect(addAction("Undo", "Undo", "Ctrl+Z", false), &QAction::triggered, RichEdit, &QTextEdit::undo);
  auto format = [this](auto apply) {
    return [this, apply](bool on) {
      QTextCharFormat f;
      apply(f, on);
      RichEdit->mergeCurrentCharFormat(f);
    };
  };
  connect(addAction("B", "Bold", "Ctrl+B", true), &QAction::toggled, this,
          format([](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }));
  connect(addAction("I", "Italic", "Ctrl+I", true), &QAction::toggled, this,
          format([](QTextCharFormat& f, bool on) { f.setFontItalic(on); }));
  connect(addAction("U", "Underline", "Ctrl+U", true), &QAction::toggled, this,
          format([](QTextCharFormat& f, bool on) { f.setFontUnderline(on); }));
  connect(addAction("S", "Strike out", "", true), &QAction::toggled, this,
          format([](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); }));
  for (const auto& [text, hint, align] :
       {std::tuple{"Left", "Align left", Qt::AlignLeft}, std::tuple{"Centre", "Centre", Qt::AlignHCenter},
        std::tuple{"Right", "Align right", Qt::AlignRight}})
    connect(addAction(text, hint, "", false), &QAction::triggered, this,
            [this, a = align] { RichEdit->setAlignment(a); });
  connect(addAction("Bullets", "Bullets", "", true), &QAction::toggled, this, [this](bool on) {
    QTextCursor cursor = RichEdit->textCursor();
    if (on) {
      cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
      list->remove(cursor.block());
      QTextBlockFormat plain = cursor.blockFormat();
      plain.setIndent(0);
      cursor.setBlockFormat(plain);
    }
  });
  ActionInsertDateTime = new QAction("Date", this);
  ActionInsertDateTime->setToolTip("Insert date and time...");
  connect(ActionInsertDateTime, &QAction::triggered, this, &TFormReportEdit::ActionInsertDateTimeExecute);
  // The fixed width leaves the last buttons to the tool bar's overflow menu,
  // which outside a main window offers only the buttons the tool bar made
  // for its actions: the date button is one of those too.
  AdvToolBar->addAction(ActionInsertDateTime);
  AdvGlowButtonDate = qobject_cast<QToolButton*>(AdvToolBar->widgetForAction(ActionInsertDateTime));
  AdvGlowButtonDate->setAccessibleName("Insert date and time");
  for (QAction* action : AdvToolBar->actions())
    if (QWidget* button = AdvToolBar->widgetForAction(action); button && button->accessibleName().isEmpty())
      button->setAccessibleName(action->toolTip());
}

void TFormReportEdit::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RichEdit->setFocus();
}

void TFormReportEdit::showColor(const QColor& color) {
  QPixmap swatch(16, 16);
  swatch.fill(color);
  AdvOfficeColorSelector->setIcon(QIcon(swatch));
}

void TFormReportEdit::RichEditSelectionChange() {
  const QTextCharFormat f = RichEdit->textCursor().charFormat();
  const QColor color = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
  if (color != LastColor) {
    LastColor = color;
    showColor(color);
  }
  const QStringList families = f.fontFamilies().toStringList();
  const QString name = families.isEmpty() ? RichEdit->font().family() : families.first();
  if (name != LastFontName) {
    LastFontName = name;
    const QSignalBlocker block(AdvOfficeFontSelector);
    AdvOfficeFontSelector->setCurrentFont(QFont(name));
  }
  const int size = static_cast<int>(f.fontPointSize() > 0 ? f.fontPointSize() : RichEdit->font().pointSizeF());
  if (size != LastFontSize) {
    LastFontSize = size;
    AdvOfficeFontSizeSelector->setCurrentText(QString::number(size));
  }
}

void TFormReportEdit::AdvOfficeColorSelectorSelectColor(const QColor& color) {
  QTextCharFormat f;
  f.setForeground(color);
  RichEdit->mergeCurrentCharFormat(f);
}

void TFormReportEdit::AdvOfficeFontSizeSelectorSelectFontSize(int size) {
  QTextCharFormat f;
  f.setFontPointSize(size);
  RichEdit->mergeCurrentCharFormat(f);
}

void TFormReportEdit::AdvOfficeFontSelectorSelectFontName(const QString& name) {
  QTextCharFormat f;
  f.setFontFamilies({name});
  RichEdit->mergeCurrentCharFormat(f);
}

void TFormReportEdit::ActionInsertDateTimeExecute() {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  RichEdit->textCursor().insertText(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                                    locale.toString(now.time(), QLocale::LongFormat));
}
