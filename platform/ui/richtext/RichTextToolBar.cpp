/*
 * Gives each requested command a button or selector and keeps it in step with the text edit in
 * both directions. A user's choice of format becomes a character format holding just the changed
 * property, which merge() applies; showSelection() then copies the state under the cursor back
 * into the tool bar, as it also does on the editor's own signals. That way back must not count as
 * a user's choice, so showing_ silences the switches and a signal blocker the font selector.
 * Print, set-up and preview share one printer and its settings.
 */
#include "platform/ui/richtext/RichTextToolBar.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

namespace kr {

namespace {

constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// A typed size beyond this is a slip of the keys, not a size for notes.
constexpr double kLargestFontSize = 999;

QKeySequence keysOf(RichTextCommand command) {
  switch (command) {
  case RichTextCommand::Undo:
    return QKeySequence::Undo;
  case RichTextCommand::Bold:
    return QKeySequence::Bold;
  case RichTextCommand::Italic:
    return QKeySequence::Italic;
  case RichTextCommand::Underline:
    return QKeySequence::Underline;
  case RichTextCommand::Print:
    return QKeySequence::Print;
  default:
    return {};
  }
}

// Decides the signal a command acts on: toggled for these, triggered for the others. A new switch
// also needs a check() in showSelection() to follow the cursor.
bool isToggle(RichTextCommand command) {
  switch (command) {
  case RichTextCommand::Bold:
  case RichTextCommand::Italic:
  case RichTextCommand::Underline:
  case RichTextCommand::StrikeOut:
  case RichTextCommand::AlignLeft:
  case RichTextCommand::AlignCentre:
  case RichTextCommand::AlignRight:
  case RichTextCommand::Bullets:
    return true;
  default:
    return false;
  }
}

Qt::Alignment alignmentOf(RichTextCommand command) {
  switch (command) {
  case RichTextCommand::AlignCentre:
    return Qt::AlignHCenter;
  case RichTextCommand::AlignRight:
    return Qt::AlignRight;
  default:
    return Qt::AlignLeft;
  }
}

} // namespace

RichTextToolBar::RichTextToolBar(QTextEdit& editor, const std::vector<RichTextButton>& buttons, ShowModal showModal,
                                 QWidget* parent)
    : QToolBar(parent), editor_(editor), showModal_(std::move(showModal)) {
  setMovable(false);
  // The commands are words and glyphs: no room goes to icons they lack.
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const RichTextButton& button : buttons)
    addCommand(button);
  // Both signals are needed: Bold chosen with nothing selected changes the format without moving
  // the cursor, while moving to a paragraph of the same character format can change alignment and
  // bullets.
  connect(&editor_, &QTextEdit::currentCharFormatChanged, this, &RichTextToolBar::showSelection);
  connect(&editor_, &QTextEdit::cursorPositionChanged, this, &RichTextToolBar::showSelection);
  showSelection();
}

// Defined here because the header only declares QPrinter, and the unique_ptr needs the complete
// type to delete it.
RichTextToolBar::~RichTextToolBar() = default;

QAction* RichTextToolBar::action(RichTextCommand command) const {
  const auto found = actions_.find(command);
  return found == actions_.end() ? nullptr : found->second;
}

QToolButton* RichTextToolBar::button(RichTextCommand command) const {
  QAction* found = action(command);
  return found ? qobject_cast<QToolButton*>(widgetForAction(found)) : nullptr;
}

void RichTextToolBar::addCommand(const RichTextButton& button) {
  switch (button.command) {
  case RichTextCommand::Font:
    fontSelector_ = new QFontComboBox(this);
    fontSelector_->setMaximumWidth(120);
    // Set before the signal is connected, otherwise this first font would be merged into the
    // editor's text.
    fontSelector_->setCurrentFont(editor_.document()->defaultFont());
    connect(fontSelector_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
      QTextCharFormat format;
      // Only the family is set, so a merge leaves size, weight and colour of the selected text as
      // they are.
      format.setFontFamilies({font.family()});
      merge(format);
    });
    addSelector(button, fontSelector_);
    return;
  case RichTextCommand::FontSize:
    fontSizeSelector_ = new QComboBox(this);
    fontSizeSelector_->setEditable(true);
    fontSizeSelector_->setInsertPolicy(QComboBox::NoInsert);
    fontSizeSelector_->setMaximumWidth(64);
    for (const int size : kFontSizes)
      fontSizeSelector_->addItem(QString::number(size));
    // textActivated comes from the user's choice and not from setCurrentText(), so showSelection()
    // can write the size without starting a merge.
    connect(fontSizeSelector_, &QComboBox::textActivated, this, &RichTextToolBar::chooseFontSize);
    addSelector(button, fontSizeSelector_);
    return;
  case RichTextCommand::Colour:
    colourSelector_ = new QToolButton(this);
    connect(colourSelector_, &QToolButton::clicked, this, &RichTextToolBar::chooseColour);
    addSelector(button, colourSelector_);
    return;
  default:
    break;
  }
  QAction* action = addAction(button.text);
  action->setToolTip(button.hint.isEmpty() ? button.text : button.hint);
  action->setShortcut(keysOf(button.command));
  action->setCheckable(isToggle(button.command));
  actions_[button.command] = action;
  widgetForAction(action)->setAccessibleName(button.accessibleName.isEmpty() ? button.text : button.accessibleName);
  connectCommand(button.command, action);
}

void RichTextToolBar::addSelector(const RichTextButton& button, QWidget* selector) {
  selector->setToolTip(button.hint);
  selector->setAccessibleName(button.accessibleName.isEmpty() ? button.text : button.accessibleName);
  addWidget(selector);
}

void RichTextToolBar::connectCommand(RichTextCommand command, QAction* action) {
  // A switch acts when its state changes, by a click or through
  // accessibility, which toggles the button without triggering its action;
  // not when it only shows the text under the cursor.
  if (action->isCheckable()) {
    // A click toggles the action, which sets the button, and the states already agree here. When
    // only the button was toggled, this passes its state on to the action, whose toggled signal
    // does the work.
    auto* switchButton = qobject_cast<QAbstractButton*>(widgetForAction(action));
    connect(switchButton, &QAbstractButton::toggled, action, [action](bool on) {
      if (action->isChecked() != on)
        action->setChecked(on);
    });
  }
  // Ignores toggles made by showSelection(). Without this, moving the cursor into bold text would
  // check Bold and so merge a bold format back into the editor.
  const auto onToggled = [this, action](auto handle) {
    connect(action, &QAction::toggled, this, [this, handle](bool on) {
      if (!showing_)
        handle(on);
    });
  };
  const auto toggle = [this, onToggled](auto apply) {
    onToggled([this, apply](bool on) {
      QTextCharFormat format;
      apply(format, on);
      merge(format);
    });
  };
  switch (command) {
  case RichTextCommand::Undo:
    connect(action, &QAction::triggered, this, [this] {
      if (!editor_.isReadOnly())
        editor_.undo();
    });
    break;
  case RichTextCommand::Bold:
    toggle([](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    break;
  case RichTextCommand::Italic:
    toggle([](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    break;
  case RichTextCommand::Underline:
    toggle([](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    break;
  case RichTextCommand::StrikeOut:
    toggle([](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); });
    break;
  case RichTextCommand::AlignLeft:
  case RichTextCommand::AlignCentre:
  case RichTextCommand::AlignRight:
    // The three alignments act as one group without a QActionGroup. Clicking AlignLeft on
    // left-aligned text unchecks it, on is false and the editor stays as it is, but
    // showSelection() checks it again; choosing AlignRight sets the alignment, and the same call
    // unchecks AlignLeft.
    onToggled([this, alignment = alignmentOf(command)](bool on) {
      if (on && !editor_.isReadOnly())
        editor_.setAlignment(alignment);
      showSelection();
    });
    break;
  case RichTextCommand::Bullets:
    onToggled([this](bool on) { toggleBullets(on); });
    break;
  case RichTextCommand::Print:
    connect(action, &QAction::triggered, this, &RichTextToolBar::print);
    break;
  case RichTextCommand::PrintSetup:
    connect(action, &QAction::triggered, this, &RichTextToolBar::setUpPrinting);
    break;
  case RichTextCommand::Preview:
    connect(action, &QAction::triggered, this, &RichTextToolBar::preview);
    break;
  case RichTextCommand::DateTime:
    connect(action, &QAction::triggered, this, &RichTextToolBar::insertDateTime);
    break;
  default:
    break;
  }
}

// In a read-only editor the format is dropped, and showSelection() puts a clicked switch back to
// the text's state. Focus returns to the editor so that typing can go on after a click.
void RichTextToolBar::merge(const QTextCharFormat& format) {
  if (!editor_.isReadOnly())
    editor_.mergeCurrentCharFormat(format);
  editor_.setFocus();
  showSelection();
}

void RichTextToolBar::chooseColour() {
  QColorDialog dialog(shownColour_, this);
  if (showModal_(dialog) != QDialog::Accepted || !dialog.currentColor().isValid())
    return;
  QTextCharFormat format;
  format.setForeground(dialog.currentColor());
  merge(format);
}

void RichTextToolBar::chooseFontSize(const QString& text) {
  bool ok = false;
  const double size = QLocale().toDouble(text, &ok);
  if (!ok || size <= 0 || size > kLargestFontSize) {
    // Back to the size of the text under the cursor.
    shownSize_ = 0;
    // showSelection() rewrites the box only when the size differs from shownSize_. With text at 12
    // and shownSize_ still 12 the rejected entry would stay; 0 makes them differ, and the box goes
    // back to 12.
    showSelection();
    return;
  }
  QTextCharFormat format;
  format.setFontPointSize(size);
  merge(format);
}

void RichTextToolBar::print() {
  QPrintDialog dialog(&printer(), this);
  if (showModal_(dialog) == QDialog::Accepted)
    editor_.document()->print(&printer());
}

void RichTextToolBar::setUpPrinting() {
  // The result is not needed: the dialog itself stores accepted settings in the printer, where
  // print() and preview() find them.
  QPageSetupDialog dialog(&printer(), this);
  showModal_(dialog);
}

void RichTextToolBar::preview() {
  QPrintPreviewDialog dialog(&printer(), this);
  // The dialog asks for the pages through this signal, and again when its page settings change, so
  // the document is printed to the target handed over each time.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* target) { editor_.document()->print(target); });
  showModal_(dialog);
}

void RichTextToolBar::insertDateTime() {
  if (editor_.isReadOnly())
    return;
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  editor_.textCursor().insertText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                  locale.toString(now.time(), QLocale::LongFormat));
}

void RichTextToolBar::toggleBullets(bool on) {
  if (!editor_.isReadOnly()) {
    QTextCursor cursor = editor_.textCursor();
    if (on) {
      cursor.createList(QTextListFormat::ListDisc);
    } else if (QTextList* list = cursor.currentList()) {
      list->remove(cursor.block());
      // Taken after the removal, so that setting it does not tie the paragraph to the list again.
      // Leaving a list can keep its indent on the paragraph, hence the reset to 0.
      QTextBlockFormat plain = cursor.blockFormat();
      plain.setIndent(0);
      cursor.setBlockFormat(plain);
    }
  }
  showSelection();
}

// Reads from the editor and never changes it. The values in shownColour_, shownFont_ and
// shownSize_ are what the selectors were last given, so a selector is touched only when the text
// under the cursor differs from them.
void RichTextToolBar::showSelection() {
  const QTextCharFormat format = editor_.currentCharFormat();
  const QColor colour =
      format.foreground().style() == Qt::NoBrush ? editor_.palette().text().color() : format.foreground().color();
  if (colourSelector_ && colour != shownColour_)
    showColour(colour);
  const QStringList families = format.fontFamilies().toStringList();
  const QString family = families.isEmpty() ? editor_.document()->defaultFont().family() : families.first();
  if (fontSelector_ && family != shownFont_) {
    shownFont_ = family;
    // setCurrentFont() would emit currentFontChanged, whose handler merges the family into the
    // selection.
    const QSignalBlocker blocker(fontSelector_);
    fontSelector_->setCurrentFont(QFont(family));
  }
  const double points =
      format.fontPointSize() > 0 ? format.fontPointSize() : editor_.document()->defaultFont().pointSizeF();
  const int size = qRound(points);
  if (fontSizeSelector_ && size != shownSize_) {
    shownSize_ = size;
    fontSizeSelector_->setCurrentText(QString::number(size));
  }
  // Holds until the function returns and covers the setChecked() calls below; their toggled
  // signals reach the test in onToggled and stop there.
  const QScopedValueRollback<bool> showing(showing_, true);
  const auto check = [this](RichTextCommand command, bool on) {
    if (QAction* found = action(command))
      found->setChecked(on);
  };
  check(RichTextCommand::Bold, format.fontWeight() >= QFont::Bold);
  check(RichTextCommand::Italic, format.fontItalic());
  check(RichTextCommand::Underline, format.fontUnderline());
  check(RichTextCommand::StrikeOut, format.fontStrikeOut());
  const Qt::Alignment alignment = editor_.alignment() & Qt::AlignHorizontal_Mask;
  // Left stands for whatever is neither centred nor right, so a justified paragraph checks
  // AlignLeft too.
  check(RichTextCommand::AlignLeft, !(alignment & (Qt::AlignHCenter | Qt::AlignRight)));
  check(RichTextCommand::AlignCentre, (alignment & Qt::AlignHCenter) != 0);
  check(RichTextCommand::AlignRight, (alignment & Qt::AlignRight) != 0);
  check(RichTextCommand::Bullets, editor_.textCursor().currentList() != nullptr);
}

void RichTextToolBar::showColour(const QColor& colour) {
  shownColour_ = colour;
  QPixmap swatch(16, 16);
  swatch.fill(colour);
  colourSelector_->setIcon(QIcon(swatch));
}

QPrinter& RichTextToolBar::printer() {
  if (!printer_)
    printer_ = std::make_unique<QPrinter>();
  return *printer_;
}

} // namespace kr
