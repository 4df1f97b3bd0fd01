#include "kr5/channels/TFormInfoEdit.h"

#include "tests/support/RecordingUiServices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDateTime>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A tool bar button as a screen reader or a user finds it: by the name the
// accessibility bus gives it, or by its hint.
QAbstractButton* buttonNamed(const QWidget& window, const QString& name) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    if ((accessible && accessible->text(QAccessible::Name) == name) || button->toolTip() == name)
      return button;
  }
  return nullptr;
}

// An editor holding "first line" and "second line", the word "line" of the
// first line selected.
struct NotesEditor {
  NotesEditor() {
    editor.RichEdit->setPlainText("first line\nsecond line");
    QTextCursor cursor(editor.RichEdit->document());
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    editor.RichEdit->setTextCursor(cursor);
  }
  QTextCharFormat selectedFormat() const { return editor.RichEdit->textCursor().charFormat(); }
  QTextBlock firstBlock() const { return editor.RichEdit->document()->firstBlock(); }

  kr::test::RecordingUiServices ui;
  TFormInfoEdit editor{nullptr, false, QString()};
};

TEST(TFormInfoEdit, EachFormatButtonChangesTheNotesAsItsNameSays) {
  struct Case {
    const char* name;
    std::function<bool(const NotesEditor&)> applied;
  };
  const Case cases[] = {
      {"Bold", [](const NotesEditor& n) { return n.selectedFormat().fontWeight() == QFont::Bold; }},
      {"Italic", [](const NotesEditor& n) { return n.selectedFormat().fontItalic(); }},
      {"Underline", [](const NotesEditor& n) { return n.selectedFormat().fontUnderline(); }},
      {"Align Right", [](const NotesEditor& n) { return n.firstBlock().blockFormat().alignment() & Qt::AlignRight; }},
      {"Center", [](const NotesEditor& n) { return n.firstBlock().blockFormat().alignment() & Qt::AlignHCenter; }},
      {"Bullets", [](const NotesEditor& n) { return n.firstBlock().textList() != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotesEditor notes;
    QAbstractButton* button = buttonNamed(notes.editor, c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(c.applied(notes));
    button->click();
    EXPECT_TRUE(c.applied(notes));
    // The rest of the notes keeps its look.
    EXPECT_EQ(notes.editor.RichEdit->document()->lastBlock().textList(), nullptr);
    EXPECT_EQ(notes.editor.RichEdit->toPlainText().remove(QChar::ParagraphSeparator), "first line\nsecond line");
  }

  // Align Left brings a centred line back; a second press of a style button
  // takes the style off again.
  NotesEditor notes;
  buttonNamed(notes.editor, "Center")->click();
  buttonNamed(notes.editor, "Align Left")->click();
  EXPECT_TRUE(notes.firstBlock().blockFormat().alignment() & Qt::AlignLeft);
  buttonNamed(notes.editor, "Bold")->click();
  buttonNamed(notes.editor, "Bold")->click();
  EXPECT_NE(notes.selectedFormat().fontWeight(), QFont::Bold);
}

TEST(TFormInfoEdit, UndoTakesBackTheLastChangeOfTheNotes) {
  NotesEditor notes;
  notes.editor.RichEdit->textCursor().insertText("word");
  ASSERT_EQ(notes.editor.RichEdit->toPlainText(), "first word\nsecond line");
  QAbstractButton* undo = buttonNamed(notes.editor, "Undo");
  ASSERT_NE(undo, nullptr);
  undo->click();
  EXPECT_EQ(notes.editor.RichEdit->toPlainText(), "first line\nsecond line");
}

// The date and time go in where the cursor stands, in the user's format,
// and replace a selection as typing would.
TEST(TFormInfoEdit, InsertDateAndTimePutsTheMomentAtTheCursor) {
  NotesEditor notes;
  QAbstractButton* insert = buttonNamed(notes.editor, "Insert date and time...");
  ASSERT_NE(insert, nullptr);
  const QDateTime before = QDateTime::currentDateTime();
  insert->click();
  const QDateTime after = QDateTime::currentDateTime();

  const QString text = notes.editor.RichEdit->toPlainText();
  ASSERT_TRUE(text.startsWith("first ")) << text.toStdString();
  ASSERT_TRUE(text.endsWith("\nsecond line")) << text.toStdString();
  const QString inserted = text.mid(6, text.size() - 6 - QStringLiteral("\nsecond line").size());
  const QLocale locale;
  bool matched = false;
  for (QDateTime moment = before.addSecs(-1); moment <= after.addSecs(1) && !matched; moment = moment.addSecs(1))
    matched = inserted == locale.toString(moment.date(), QLocale::ShortFormat) + ' ' +
                              locale.toString(moment.time(), QLocale::LongFormat);
  EXPECT_TRUE(matched) << inserted.toStdString();
}

} // namespace
