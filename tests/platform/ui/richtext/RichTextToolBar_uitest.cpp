/*
 * Drives a tool bar over a live QTextEdit and reads the results back from the document's character
 * and block formats, so a button that only looks pressed does not pass. Each test builds its own
 * editor, puts the cursor or selection in place and then triggers an action or a selector, because
 * the commands work on whatever the editor has selected at that moment. Dialogs go to a callback
 * that answers them in code, so no test waits for a user.
 */
#include "platform/ui/richtext/RichTextToolBar.h"
#include "tests/support/TempFolder.h"

#include <QAccessible>
#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QFontComboBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using kr::RichTextButton;
using kr::RichTextCommand;
using kr::RichTextToolBar;

// The order is part of the test data: the first test expects the font in front, Undo at index 3
// and DateTime at the end, so a new entry must keep those places or change that test. The entries
// leave out text, name or hint in different combinations to exercise the fallbacks.
const std::vector<RichTextButton> kEveryCommand = {
    {RichTextCommand::Font, {}, "Select font", "Font"},
    {RichTextCommand::FontSize, {}, "Select font size", "Font size"},
    {RichTextCommand::Colour, {}, "Select text color", "Text color"},
    {RichTextCommand::Undo, "Undo", {}, {}},
    {RichTextCommand::Bold, "B", "Bold", {}},
    {RichTextCommand::Italic, "I", "Italic", "Italic"},
    {RichTextCommand::Underline, "U", "Underline", {}},
    {RichTextCommand::StrikeOut, "S", "Strike out", {}},
    {RichTextCommand::AlignLeft, "Left", "Align left", {}},
    {RichTextCommand::AlignCentre, "Centre", {}, {}},
    {RichTextCommand::AlignRight, "Right", "Align right", {}},
    {RichTextCommand::Bullets, "\u2022", "Bullets", {}},
    {RichTextCommand::Print, "Print", "Print...", {}},
    {RichTextCommand::PrintSetup, "Setup", "Print set-up", {}},
    {RichTextCommand::Preview, "Preview", {}, {}},
    {RichTextCommand::DateTime, "Date", "Insert date and time...", "Insert date and time"},
};

// An editor with two paragraphs under a tool bar of every command; dialogs
// are answered by `answer`, which sees each one the tool bar opens.
struct Editor {
  // The lambda captures this and calls answer afresh for each dialog, so a test may assign
  // e.answer after the bar is built. The object must stay where it is, since the bar's callback
  // holds that pointer.
  Editor()
      : bar(
            edit, kEveryCommand, [this](QDialog& dialog) { return answer(dialog); }, nullptr) {
    edit.setPlainText("first line\nsecond line");
  }
  // Selects the first word of the first paragraph.
  void selectFirstWord() {
    // A new cursor starts at position 0 with its anchor there. EndOfWord moves only the position,
    // to 5, which leaves "first" selected; the editor knows nothing of it until setTextCursor.
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
  }
  // Reads through a cursor of its own, so the editor's selection stays as the test left it.
  // charFormat() gives the format of the character before the cursor: position 2 reads the "i" of
  // "first", well inside the word.
  QTextCharFormat firstWord() const {
    QTextCursor cursor(edit.document());
    cursor.setPosition(2);
    return cursor.charFormat();
  }
  // Members are built in this order. The bar is handed the editor and a callback that uses answer,
  // so both must be declared before it.
  QTextEdit edit;
  // Rejected by default, so a dialog that a test did not plan for counts as cancelled.
  std::function<int(QDialog&)> answer = [](QDialog&) { return int(QDialog::Rejected); };
  RichTextToolBar bar;
};

TEST(RichTextToolBar, ShowsTheCommandsInTheOrderGivenWithTheirNamesAndHints) {
  Editor e;
  for (const RichTextButton& b : kEveryCommand) {
    SCOPED_TRACE(b.accessibleName.isEmpty() ? b.text.toStdString() : b.accessibleName.toStdString());
    // The first three commands are shown by selectors with accessors of their own; the others are
    // buttons looked up by command. The cast settles the type of the whole conditional as
    // QWidget*.
    QWidget* widget = b.command == RichTextCommand::Font       ? e.bar.fontSelector()
                      : b.command == RichTextCommand::FontSize ? e.bar.fontSizeSelector()
                      : b.command == RichTextCommand::Colour   ? static_cast<QWidget*>(e.bar.colourSelector())
                                                               : e.bar.button(b.command);
    ASSERT_NE(widget, nullptr);
    // A command without an accessible name is announced by its button text: AlignCentre has none,
    // so its name must be "Centre".
    EXPECT_EQ(widget->accessibleName(), b.accessibleName.isEmpty() ? b.text : b.accessibleName);
    // An empty hint is not compared, as Qt can make a tool tip of its own from an action's text.
    if (!b.hint.isEmpty()) {
      EXPECT_EQ(widget->toolTip(), b.hint);
    }
  }
  const QList<QAction*> actions = e.bar.actions();
  // One action for each command and no separators among them, which the indexes below rely on.
  // ASSERT stops the test before an index could run past the end.
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(kEveryCommand.size()));
  EXPECT_EQ(e.bar.widgetForAction(actions[0]), e.bar.fontSelector());
  EXPECT_EQ(actions[3], e.bar.action(RichTextCommand::Undo));
  EXPECT_EQ(actions.back(), e.bar.action(RichTextCommand::DateTime));
}

// A command left out of the list gives a null pointer from fontSelector(), action() and button()
// alike, so callers must check before use.
TEST(RichTextToolBar, AToolBarOfAFewCommandsHasNoOthers) {
  QTextEdit edit;
  RichTextToolBar bar(
      edit, {{RichTextCommand::Bold, "B", {}, {}}}, [](QDialog&) { return 0; }, nullptr);
  EXPECT_EQ(bar.fontSelector(), nullptr);
  EXPECT_EQ(bar.action(RichTextCommand::Italic), nullptr);
  EXPECT_EQ(bar.button(RichTextCommand::Italic), nullptr);
  EXPECT_NE(bar.button(RichTextCommand::Bold), nullptr);
}

// Each style switches on over the selection, shows as checked where the
// cursor stands in it and not outside it, and switches off again.
TEST(RichTextToolBar, CharacterStylesApplyToTheSelectionAndFollowTheCursor) {
  struct Case {
    RichTextCommand command;
    // Reads the style from the stored format and not from the button, so it can disagree with the
    // action's check mark.
    std::function<bool(const QTextCharFormat&)> on;
  };
  const Case cases[] = {
      {RichTextCommand::Bold, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; }},
      {RichTextCommand::Italic, [](const QTextCharFormat& f) { return f.fontItalic(); }},
      {RichTextCommand::Underline, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
      {RichTextCommand::StrikeOut, [](const QTextCharFormat& f) { return f.fontStrikeOut(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    // A new editor for each style, so that no format from an earlier case is left in the word.
    Editor e;
    QAction* action = e.bar.action(c.command);
    e.selectFirstWord();
    ASSERT_FALSE(action->isChecked());
    action->trigger();
    EXPECT_TRUE(c.on(e.firstWord()));
    // The end of the document lies in the second paragraph, which never got the style. Moving
    // there must clear the check mark although no command ran.
    QTextCursor cursor = e.edit.textCursor();
    cursor.movePosition(QTextCursor::End);
    e.edit.setTextCursor(cursor);
    EXPECT_FALSE(action->isChecked());
    // Position 3 stands between letters of "first", behind a styled one, so the mark must come
    // back.
    cursor.setPosition(3);
    e.edit.setTextCursor(cursor);
    EXPECT_TRUE(action->isChecked());
    // The cursor at 3 selects nothing, so the word is selected again; otherwise switching off
    // would have no selected text to act on.
    e.selectFirstWord();
    action->trigger();
    EXPECT_FALSE(c.on(e.firstWord()));
  }
}

// Assistive technology toggles a switch's button without clicking it: the
// switch acts all the same, and a second toggle undoes it.
TEST(RichTextToolBar, SwitchesToggledThroughAccessibilityActAsAClick) {
  struct Case {
    RichTextCommand command;
    // Takes the whole editor, because bullets and alignment belong to the block and cannot be read
    // from a character format.
    std::function<bool(Editor&)> on;
  };
  const Case cases[] = {
      {RichTextCommand::Bold, [](Editor& e) { return e.firstWord().fontWeight() >= QFont::Bold; }},
      {RichTextCommand::StrikeOut, [](Editor& e) { return e.firstWord().fontStrikeOut(); }},
      {RichTextCommand::Bullets, [](Editor& e) { return e.edit.document()->firstBlock().textList() != nullptr; }},
      {RichTextCommand::AlignRight,
       [](Editor& e) { return (e.edit.document()->firstBlock().blockFormat().alignment() & Qt::AlignRight) != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    Editor e;
    e.selectFirstWord();
    // Qt's accessibility cache owns the interface, so the test does not delete it.
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(e.bar.button(c.command));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    // The toggle flips the button's checked state without emitting clicked() or triggering its
    // action, so a tool bar that listened for those signals alone would leave the text unchanged
    // here.
    button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(c.on(e));
    // The toggle starts at the button and the action has to follow, or the next trigger would
    // begin from the wrong state.
    EXPECT_TRUE(e.bar.action(c.command)->isChecked());
    if (c.command == RichTextCommand::AlignRight)
      continue; // an alignment is left by choosing another
    e.selectFirstWord();
    button->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(c.on(e));
  }
}

TEST(RichTextToolBar, AlignmentAndBulletsApplyToTheParagraph) {
  struct Case {
    RichTextCommand command;
    Qt::Alignment alignment;
  };
  for (const Case& c :
       {Case{RichTextCommand::AlignRight, Qt::AlignRight}, Case{RichTextCommand::AlignCentre, Qt::AlignHCenter},
        Case{RichTextCommand::AlignLeft, Qt::AlignLeft}}) {
    SCOPED_TRACE(static_cast<int>(c.command));
    Editor e;
    // A cursor without a selection is enough, as paragraph commands act on the block it stands in.
    QTextCursor cursor(e.edit.document()->lastBlock());
    e.edit.setTextCursor(cursor);
    // Left is how a paragraph starts out, so it is aligned right first to make the left case show
    // a real change.
    if (c.command == RichTextCommand::AlignLeft)
      e.bar.action(RichTextCommand::AlignRight)->trigger();
    e.bar.action(c.command)->trigger();
    // The mask drops the vertical alignment bits, so only the horizontal choice is compared.
    EXPECT_EQ(e.edit.document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.alignment);
    EXPECT_TRUE(e.bar.action(c.command)->isChecked());
    // The other paragraph keeps its place.
    EXPECT_FALSE(e.edit.document()->firstBlock().blockFormat().alignment() & (Qt::AlignRight | Qt::AlignHCenter));
  }
  Editor e;
  // setPlainText left the cursor at the start of the text, so the bullet lands on the first
  // paragraph and the last one must stay outside the list.
  QAction* bullets = e.bar.action(RichTextCommand::Bullets);
  bullets->trigger();
  EXPECT_NE(e.edit.document()->firstBlock().textList(), nullptr);
  EXPECT_EQ(e.edit.document()->lastBlock().textList(), nullptr);
  EXPECT_TRUE(bullets->isChecked());
  bullets->trigger();
  EXPECT_EQ(e.edit.document()->firstBlock().textList(), nullptr);
  // Being out of the list is not enough: an indent left on the block would still show the
  // paragraph shifted.
  EXPECT_EQ(e.edit.document()->firstBlock().blockFormat().indent(), 0);
}

TEST(RichTextToolBar, TheSelectorsSetTheSelectionsFontSizeAndColour) {
  Editor e;
  e.selectFirstWord();
  // Setting the font from code is enough, as QFontComboBox reports such a change too.
  e.bar.fontSelector()->setCurrentFont(QFont("Liberation Mono"));
  EXPECT_EQ(e.firstWord().fontFamilies().toStringList().value(0), "Liberation Mono");

  e.selectFirstWord();
  // QComboBox emits textActivated only for a choice made by the user, so the test emits it itself.
  emit e.bar.fontSizeSelector()->textActivated("14");
  EXPECT_EQ(e.firstWord().fontPointSize(), 14);
  // A size that is no size leaves the text as it is and shows its size again.
  for (const char* typed : {"0", "abc", "-3", "5000"}) {
    SCOPED_TRACE(typed);
    e.selectFirstWord();
    // The bad text goes into the box first. Without this the box would still hold "14" and the
    // last check would pass with nothing restored.
    e.bar.fontSizeSelector()->setCurrentText(typed);
    emit e.bar.fontSizeSelector()->textActivated(typed);
    EXPECT_EQ(e.firstWord().fontPointSize(), 14);
    EXPECT_EQ(e.bar.fontSizeSelector()->currentText(), "14");
  }

  struct Case {
    const char* name;
    int answer;
    QColor expected;
  };
  // The cancelled case comes first because it needs a word that has no colour yet; the chosen case
  // leaves it red.
  for (const Case& c : {Case{"cancelled", QDialog::Rejected, QColor()}, Case{"chosen", QDialog::Accepted, Qt::red}}) {
    SCOPED_TRACE(c.name);
    // Red is set in both cases, so a bar that took the colour without looking at the dialog's
    // result would fail the cancelled one.
    e.answer = [&](QDialog& dialog) {
      auto* colours = qobject_cast<QColorDialog*>(&dialog);
      // EXPECT with a null check stands here because ASSERT returns without a value, which a
      // lambda returning int does not allow.
      EXPECT_NE(colours, nullptr);
      if (colours)
        colours->setCurrentColor(Qt::red);
      return c.answer;
    };
    e.selectFirstWord();
    e.bar.colourSelector()->click();
    // An invalid QColor marks the case where no colour may be set. An untouched format has no
    // brush at all, which is not the same as black.
    if (c.expected.isValid()) {
      EXPECT_EQ(e.firstWord().foreground().color(), c.expected);
      EXPECT_EQ(e.bar.shownColour(), c.expected);
    } else {
      EXPECT_EQ(e.firstWord().foreground().style(), Qt::NoBrush);
    }
  }
}

// Moving into text of another font, size and colour shows them.
TEST(RichTextToolBar, TheSelectorsShowTheTextUnderTheCursor) {
  Editor e;
  QTextCharFormat format;
  format.setFontFamilies({"Liberation Mono"});
  format.setFontPointSize(18);
  format.setForeground(QColor(Qt::darkGreen));
  // This cursor formats the document behind the editor's back, so the selectors can learn of the
  // new format only when the editor's own cursor moves into it.
  QTextCursor cursor(e.edit.document()->lastBlock());
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.mergeCharFormat(format);
  // Positions count from the start of the document: "first line" takes 10 characters and its
  // paragraph break one, so the block begins at 11 and the cursor goes to 14, with formatted
  // letters on both sides.
  cursor.setPosition(e.edit.document()->lastBlock().position() + 3);
  e.edit.setTextCursor(cursor);
  EXPECT_EQ(e.bar.fontSelector()->currentFont().family(), "Liberation Mono");
  EXPECT_EQ(e.bar.fontSizeSelector()->currentText(), "18");
  EXPECT_EQ(e.bar.shownColour(), QColor(Qt::darkGreen));
}

// A read-only editor (a note that cannot be changed) keeps its text whatever
// is pressed.
TEST(RichTextToolBar, NothingChangesAReadOnlyEditor) {
  Editor e;
  // Accepts every dialog and picks red, so the colour command gets as far as it can and only the
  // read-only state is left to stop it.
  e.answer = [](QDialog& dialog) {
    if (auto* colours = qobject_cast<QColorDialog*>(&dialog))
      colours->setCurrentColor(Qt::red);
    return int(QDialog::Accepted);
  };
  e.edit.setReadOnly(true);
  // With a word selected, the formatting commands have text they could alter.
  e.selectFirstWord();
  // The HTML holds text, character formats and block formats, so one comparison covers them
  // together.
  const QString before = e.edit.toHtml();
  for (RichTextCommand command : {RichTextCommand::Undo, RichTextCommand::Bold, RichTextCommand::Italic,
                                  RichTextCommand::Underline, RichTextCommand::StrikeOut, RichTextCommand::AlignRight,
                                  RichTextCommand::AlignCentre, RichTextCommand::Bullets, RichTextCommand::DateTime}) {
    SCOPED_TRACE(static_cast<int>(command));
    e.bar.action(command)->trigger();
    EXPECT_EQ(e.edit.toHtml(), before);
  }
  e.bar.colourSelector()->click();
  emit e.bar.fontSizeSelector()->textActivated("20");
  e.bar.fontSelector()->setCurrentFont(QFont("Liberation Mono"));
  EXPECT_EQ(e.edit.toHtml(), before);
}

TEST(RichTextToolBar, DateAndTimeReplaceTheSelection) {
  Editor e;
  e.selectFirstWord();
  e.bar.action(RichTextCommand::DateTime)->trigger();
  const QString text = e.edit.document()->firstBlock().text();
  // Only "first" gives way to the date and time, so the rest of the paragraph, " line", must still
  // follow.
  EXPECT_TRUE(text.endsWith(" line")) << text.toStdString();
  EXPECT_FALSE(text.startsWith("first"));
  // Yesterday's date is accepted as well, because midnight may pass between the insertion and this
  // check.
  EXPECT_TRUE(text.startsWith(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)) ||
              text.startsWith(QLocale().toString(QDate::currentDate().addDays(-1), QLocale::ShortFormat)))
      << text.toStdString();
}

// Print prints the notes on the printer whose set-up was made; the preview
// draws them; a cancelled print prints nothing.
TEST(RichTextToolBar, PrintAndPreviewDrawTheNotesOnTheSetUpPrinter) {
  const kr::test::TempFolder folder;
  const QString pdf = QString::fromStdString(folder.path()) + "/notes.pdf";
  Editor e;
  std::vector<std::string> shown;
  // The printers that the set-up and print dialogs were given, kept to show that both are the same
  // object.
  QPrinter* setUp = nullptr;
  QPrinter* printedOn = nullptr;
  int answer = QDialog::Rejected;
  // Tells the dialogs apart by type, notes each in shown and returns answer as it stands at that
  // moment, since it is captured by reference.
  e.answer = [&](QDialog& dialog) {
    if (auto* setup = qobject_cast<QPageSetupDialog*>(&dialog)) {
      shown.push_back("setup");
      setUp = setup->printer();
      // Written straight to the printer object, so the PDF output stays in force even though this
      // dialog is answered with Rejected.
      setUp->setOutputFormat(QPrinter::PdfFormat);
      setUp->setOutputFileName(pdf);
    } else if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
      shown.push_back("print");
      printedOn = print->printer();
    } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
      shown.push_back("preview");
      // The preview dialog is not shown, so paintRequested is emitted by hand with a printer made
      // here. Its own file name keeps this output apart from the printed one.
      QPrinter target(QPrinter::HighResolution);
      target.setOutputFormat(QPrinter::PdfFormat);
      target.setOutputFileName(pdf + ".preview.pdf");
      emit preview->paintRequested(&target);
    }
    return answer;
  };
  e.bar.action(RichTextCommand::PrintSetup)->trigger();
  // Still answered with Rejected. The printer already has its file name, so a file could appear
  // only if the bar printed in spite of that.
  e.bar.action(RichTextCommand::Print)->trigger();
  EXPECT_FALSE(QFileInfo::exists(pdf));
  answer = QDialog::Accepted;
  e.bar.action(RichTextCommand::Print)->trigger();
  EXPECT_GT(QFileInfo(pdf).size(), 0);
  EXPECT_EQ(printedOn, setUp);
  e.bar.action(RichTextCommand::Preview)->trigger();
  EXPECT_GT(QFileInfo(pdf + ".preview.pdf").size(), 0);
  // "print" stands twice, once for the cancelled run and once for the accepted one.
  EXPECT_EQ(shown, (std::vector<std::string>{"setup", "print", "print", "preview"}));
}

} // namespace
