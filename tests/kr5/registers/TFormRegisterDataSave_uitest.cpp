/*
 * Presses Save in the register save dialog with no user present and judges the outcome by the
 * dialog's result, the message boxes recorded in ui and the files in the utility's RegisterFolder.
 * Every dialog is built afresh on the utility that SetUp takes from the window, so what passes
 * from one save to the next within a test is the folder and the recorded boxes. The formatting
 * test also reads its file back through the load dialog, since formats can only be proved kept by
 * a full round trip.
 */
#include "kr5/registers/TFormRegisterDataSave.h"

#include "kr5/registers/TRegisterUtility.h"
#include "tests/kr5/registers/RegisterBench.h"

#include "kr5/registers/TFormRegisterDataLoad.h"
#include "platform/ui/richtext/RichTextToolBar.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace {

class SaveDialog : public RegisterBench {
protected:
  void SetUp() override {
    open({{"Clock", {checkBox("Use PLL", 1)}}});
    utility = window->Utility();
    // A fatal failure in SetUp keeps the test body from running, so the tests use utility without
    // checking it again.
    ASSERT_NE(utility, nullptr);
  }
  // Types the name into a fresh dialog and presses Save; answers whether
  // the dialog closed.
  bool save(const QString& name) {
    // The dialog is never run with exec(): the click handler is a plain call and the result stands
    // when it returns. A dialog that nobody accepted has result 0, which is Rejected, so a refused
    // save answers false.
    TFormRegisterDataSave dialog(nullptr, *utility);
    dialog.AdvEditDataFile->setText(name);
    dialog.AdvGlowButtonSaveClick();
    return dialog.result() == QDialog::Accepted;
  }
  // The name is joined on as it is, so RegisterFolder has to end in its own separator.
  bool exists(const QString& name) const { return QFileInfo::exists(utility->RegisterFolder + name); }

  // Borrowed from the window; nothing here deletes it.
  TRegisterUtility* utility = nullptr;
};

TEST_F(SaveDialog, ANameGetsTheExtensionUnlessItEndsInItExactly) {
  // The extension is compared with its case: "abc.DAT" does not count as ending in ".dat" and
  // becomes "abc.DAT.dat", while "run.dat" stays as typed.
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {{"abc", "abc.dat"}, {"abc.DAT", "abc.DAT.dat"}, {"run.dat", "run.dat"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(save(c.typed)) << c.typed;
    EXPECT_TRUE(exists(c.file)) << c.typed;
  }
  // The first case left abc.dat in the folder, so this check relies on a file system that tells
  // upper case from lower.
  EXPECT_FALSE(exists("abc.DAT"));
  // The three file names differ, so no save had to ask about overwriting.
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SaveDialog, AnInvalidNameIsRefusedAndTheDialogStays) {
  for (const char* typed : {"", "a/b", "x*y"}) {
    // Cleared for each name, so that the count of one below belongs to this name alone.
    ui.boxes.clear();
    EXPECT_FALSE(save(typed)) << typed;
    ASSERT_EQ(ui.boxes.size(), 1u) << typed;
    const QString shown = *typed ? QString(typed) : QString("{Empty}");
    EXPECT_TRUE(ui.boxes[0].text.startsWith(shown + " is not a valid file name.")) << ui.boxes[0].text.toStdString();
  }
  // An empty name with the extension added would be ".dat"; its absence shows that the refusal
  // came before any writing.
  EXPECT_FALSE(exists(".dat"));
}

TEST_F(SaveDialog, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  ASSERT_TRUE(save("abc"));
  ui.answer = UiServices::mbNo;
  EXPECT_FALSE(save("abc"));
  // One box after two saves: the first found no file of that name and asked nothing.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "The register data file abc.dat exists.\n\nDo you want to overwirte it?");
  ui.answer = UiServices::mbYes;
  EXPECT_TRUE(save("abc"));
}

// Answers the colour dialog with a colour, and nothing else.
struct ColourHand : kr::test::RecordingUiServices {
  // The colour dialog is never shown. Its colour is set directly and Accepted returned, as if the
  // user had picked red and confirmed; other dialogs are answered like a cancel.
  int ShowModal(QDialog& dialog) override {
    auto* colours = qobject_cast<QColorDialog*>(&dialog);
    if (!colours)
      return QDialog::Rejected;
    colours->setCurrentColor(Qt::red);
    return QDialog::Accepted;
  }
};

// The comment is formatted with the dialog's tools, one paragraph a tool,
// and the load dialog shows each format as it was saved.
TEST_F(SaveDialog, TheCommentsFormattingIsSavedWithTheFile) {
  // apply uses one tool on the selected paragraph, and kept tells whether a loaded paragraph has
  // that tool's format. The same table drives the saving and the checking, so paragraph n belongs
  // to case n in both.
  struct Case {
    const char* name;
    std::function<void(TFormRegisterDataSave&)> apply;
    std::function<bool(const QTextBlock&)> kept;
  };
  const auto tool = [](kr::RichTextCommand command) {
    // command is captured by value because the returned function outlives this call.
    return [command](TFormRegisterDataSave& d) { d.AdvToolBar->button(command)->click(); };
  };
  // The first fragment speaks for the whole paragraph, as each one was formatted from start to
  // end. The paragraph must not be empty, or there is no fragment to read.
  const auto charFormat = [](const QTextBlock& block) { return block.begin().fragment().charFormat(); };
  // The size selector's textActivated is emitted by hand, because Qt sends it only for a user's
  // choice and not for a change made in code.
  const Case cases[] = {
      {"bold", tool(kr::RichTextCommand::Bold),
       [&](const QTextBlock& b) { return charFormat(b).fontWeight() >= QFont::Bold; }},
      {"italic", tool(kr::RichTextCommand::Italic), [&](const QTextBlock& b) { return charFormat(b).fontItalic(); }},
      {"underlined", tool(kr::RichTextCommand::Underline),
       [&](const QTextBlock& b) { return charFormat(b).fontUnderline(); }},
      {"centred", tool(kr::RichTextCommand::AlignCentre),
       [](const QTextBlock& b) { return (b.blockFormat().alignment() & Qt::AlignHCenter) != 0; }},
      {"right", tool(kr::RichTextCommand::AlignRight),
       [](const QTextBlock& b) { return (b.blockFormat().alignment() & Qt::AlignRight) != 0; }},
      {"bulleted", tool(kr::RichTextCommand::Bullets), [](const QTextBlock& b) { return b.textList() != nullptr; }},
      {"red", [](TFormRegisterDataSave& d) { d.AdvOfficeColorSelector->click(); },
       [&](const QTextBlock& b) { return charFormat(b).foreground().color() == QColor(Qt::red); }},
      {"large", [](TFormRegisterDataSave& d) { emit d.AdvOfficeFontSizeSelector->textActivated("14"); },
       [&](const QTextBlock& b) { return charFormat(b).fontPointSize() == 14; }},
      {"mono", [](TFormRegisterDataSave& d) { d.AdvOfficeFontSelector->setCurrentFont(QFont("Liberation Mono")); },
       [&](const QTextBlock& b) { return charFormat(b).fontFamilies().toStringList().value(0) == "Liberation Mono"; }},
  };
  {
    ColourHand colours;
    TFormRegisterDataSave dialog(nullptr, *utility);
    QStringList lines;
    for (const Case& c : cases)
      lines << c.name;
    dialog.RichEdit->setPlainText(lines.join('\n'));
    QTextBlock block = dialog.RichEdit->document()->firstBlock();
    for (const Case& c : cases) {
      QTextCursor cursor(block);
      // The selection stops before the paragraph separator, so the next paragraph is not part of
      // it.
      cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
      dialog.RichEdit->setTextCursor(cursor);
      c.apply(dialog);
      block = block.next();
    }
    dialog.AdvEditDataFile->setText("formatted");
    dialog.AdvGlowButtonSaveClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
  }
  // colours went out of scope with the block, so the bench's own recorder must be installed again
  // before another dialog is made.
  UiServices::Install(&ui);

  TFormRegisterDataLoad load(nullptr, *utility);
  const QList<QTreeWidgetItem*> rows = load.AdvOutlookListDataFiles->findItems("formatted.dat", Qt::MatchExactly);
  ASSERT_EQ(rows.size(), 1);
  // Making the row current is what fills RichEdit with the saved comment.
  load.AdvOutlookListDataFiles->setCurrentItem(rows[0]);
  QTextBlock block = load.RichEdit->document()->firstBlock();
  // The negative check below compares with the following paragraph and wraps round at the end:
  // "mono" is tested against "bold".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(block.isValid());
    EXPECT_EQ(block.text(), c.name);
    EXPECT_TRUE(c.kept(block));
    // Each paragraph has its own format and no other.
    EXPECT_FALSE(c.kept(block.next().isValid() ? block.next() : load.RichEdit->document()->firstBlock()));
    block = block.next();
  }
}

// The save dialog opens with Arial at 10 points in black in its selectors,
// every tool in view.
TEST_F(SaveDialog, TheSelectorsStartAtArialTenPointsBlack) {
  TFormRegisterDataSave dialog(nullptr, *utility);
  // Without show() no tool would count as visible, and the geometry compared below would not be
  // laid out.
  dialog.show();
  for (QAction* action : dialog.AdvToolBar->actions()) {
    const QWidget* tool = dialog.AdvToolBar->widgetForAction(action);
    EXPECT_TRUE(tool->isVisible() && dialog.AdvToolBar->rect().contains(tool->geometry()))
        << tool->accessibleName().toStdString();
  }
  EXPECT_EQ(dialog.AdvOfficeFontSelector->currentFont().family(), QFont("Arial").family());
  EXPECT_EQ(dialog.AdvOfficeFontSizeSelector->currentText(), "10");
  EXPECT_EQ(dialog.AdvToolBar->shownColour(), QColor(Qt::black));
  EXPECT_EQ(dialog.AdvOfficeFontSelector->toolTip(), "Select font");
  EXPECT_EQ(dialog.AdvOfficeFontSizeSelector->toolTip(), "Select font size");
  EXPECT_EQ(dialog.AdvOfficeColorSelector->toolTip(), "Select text color");
}

} // namespace
