/*
 * Runs the load dialog on real register files in the bench's temporary folder. SetUp saves three
 * files through the window's utility; each test then opens a dialog on them, chooses a row and
 * looks at the comment shown, the controls or the bytes on disk. The dialogs live in inner blocks
 * where files are compared afterwards, so anything written on closing is included in the
 * comparison.
 */
#include "kr5/registers/TFormRegisterDataLoad.h"

#include "kr5/core/RichText.h"
#include "kr5/registers/RegisterFileText.h"
#include "kr5/registers/TRegisterUtility.h"
#include "tests/kr5/registers/RegisterBench.h"
#include "tests/support/TestFiles.h"

#include "platform/ui/richtext/RichTextToolBar.h"
#include "tests/support/RecordingUiServices.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class LoadDialog : public RegisterBench {
protected:
  void SetUp() override {
    // The box starts checked, so the saved files hold the checked state that the loading test
    // expects back.
    open({{"Clock", {checkBox("Use PLL", 1)}}});
    utility = window->Utility();
    // A fatal failure in SetUp keeps the test body from running, so no test meets a null utility.
    ASSERT_NE(utility, nullptr);
    for (const char* name : {"A.dat", "B.dat", "DefaultRegisters.dat"}) {
      QTextDocument comment;
      // Each comment names its file, so a test can tell whose comment is shown or was overwritten.
      comment.setPlainText(QString("about ") + name);
      ASSERT_TRUE(utility->SaveRegisterData(name, comment, true));
    }
  }
  QByteArray file(const QString& name) const { return kr::test::readFile(utility->RegisterFolder + name); }
  static void select(TFormRegisterDataLoad& dialog, const QString& name) {
    const QList<QTreeWidgetItem*> rows = dialog.AdvOutlookListDataFiles->findItems(name, Qt::MatchExactly);
    // This assertion leaves only select(), not the calling test, which carries on with the former
    // row.
    ASSERT_EQ(rows.size(), 1);
    dialog.AdvOutlookListDataFiles->setCurrentItem(rows[0]);
  }

  TRegisterUtility* utility = nullptr;
};

TEST_F(LoadDialog, TheDefaultFileIsNotListed) {
  TFormRegisterDataLoad dialog(nullptr, *utility);
  QStringList listed;
  for (int i = 0; i < dialog.AdvOutlookListDataFiles->topLevelItemCount(); ++i)
    listed << dialog.AdvOutlookListDataFiles->topLevelItem(i)->text(0);
  listed.sort();
  EXPECT_EQ(listed, QStringList({"A.dat", "B.dat"}));
}

TEST_F(LoadDialog, AnEditedCommentIsWrittenIntoItsOwnFileAlone) {
  const QByteArray a = file("A.dat");
  const QByteArray b = file("B.dat");
  {
    TFormRegisterDataLoad dialog(nullptr, *utility);
    select(dialog, "A.dat");
    EXPECT_TRUE(dialog.RichEdit->toPlainText().contains("about A.dat"));
    dialog.RichEdit->setPlainText("checked on the bench");
    // Changing rows while an edit is open is the risky moment: the text belongs to A.dat although
    // B.dat is now selected.
    select(dialog, "B.dat");
  }
  EXPECT_EQ(file("B.dat"), b);
  const QByteArray edited = file("A.dat");
  EXPECT_TRUE(edited.contains("checked on the bench"));
  EXPECT_FALSE(edited.contains("about A.dat"));
  // Every record but the comment is as it was.
  const auto withoutComment = [](const QByteArray& bytes) {
    register_file::Content content = register_file::parse(bytes);
    return std::make_pair(content.scriptVersion, content.records);
  };
  EXPECT_EQ(withoutComment(edited), withoutComment(a));
  // Comparing parsed records would miss changed line ends or escapes, so everything from the first
  // Tab record on is also compared byte by byte.
  EXPECT_TRUE(edited.endsWith(a.mid(a.indexOf("Tab|12|"))));
}

TEST_F(LoadDialog, LoadingTheSelectedFileSetsTheControls) {
  auto& box = *static_cast<QCheckBox*>(control(0, 0).Control);
  // Turned off after saving, so only a load that really sets the control can turn it on again.
  box.setChecked(false);
  TFormRegisterDataLoad dialog(nullptr, *utility);
  select(dialog, "A.dat");
  dialog.AdvGlowButtonLoadClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(utility->LastFileName, "A.dat");
}

// Prints through the print dialog into a PDF file, and draws the preview
// into another.
struct PrintHand : kr::test::RecordingUiServices {
  int ShowModal(QDialog& dialog) override {
    if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(printed);
      return QDialog::Accepted;
    }
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
      QPrinter target;
      target.setOutputFormat(QPrinter::PdfFormat);
      target.setOutputFileName(previewed);
      // The preview asks for its pages through this signal; emitting it draws them into the PDF
      // without a window being shown.
      emit preview->paintRequested(&target);
    }
    return QDialog::Rejected;
  }
  QString printed;
  QString previewed;
};

TEST_F(LoadDialog, TheShownCommentPrintsAndPreviews) {
  {
    // Declared before the dialog, so it outlives the dialog that prints through it.
    PrintHand hand;
    hand.printed = config.path() + "/printed.pdf";
    hand.previewed = config.path() + "/preview.pdf";
    TFormRegisterDataLoad dialog(nullptr, *utility);
    select(dialog, "A.dat");
    dialog.AdvToolBar->button(kr::RichTextCommand::Print)->click();
    dialog.AdvToolBar->button(kr::RichTextCommand::Preview)->click();
    // The size is 0 for a file that does not exist, so this covers both a missing and an empty
    // output.
    EXPECT_GT(QFileInfo(hand.printed).size(), 0);
    EXPECT_GT(QFileInfo(hand.previewed).size(), 0);
  }
  // hand is gone by now, so the fixture's own services are installed again for the teardown.
  UiServices::Install(&ui);
}

// The note shown for a file that cannot be loaded stays as it is whatever
// tool is pressed, and the file keeps its comment.
TEST_F(LoadDialog, TheToolsLeaveAnObsoleteFilesNoteAlone) {
  {
    QFile old(utility->RegisterFolder + "Old.dat");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Unlike the files saved above, this one has no script version line and its Comment record
    // lacks the number field.
    old.write("Comment|{\\rtf1 an old note\\par}\r\nTab|1|Clock\r\n");
  }
  const QByteArray before = file("Old.dat");
  {
    TFormRegisterDataLoad dialog(nullptr, *utility);
    select(dialog, "Old.dat");
    ASSERT_TRUE(dialog.RichEdit->isReadOnly());
    // HTML includes the formatting, so a tool that only made the text bold would be noticed; plain
    // text would not show it.
    const QString shown = dialog.RichEdit->toHtml();
    // With everything selected, the formatting commands have text they could change.
    dialog.RichEdit->selectAll();
    for (const kr::RichTextCommand command :
         {kr::RichTextCommand::Bold, kr::RichTextCommand::Italic, kr::RichTextCommand::Underline,
          kr::RichTextCommand::Bullets, kr::RichTextCommand::AlignRight, kr::RichTextCommand::DateTime,
          kr::RichTextCommand::Undo}) {
      SCOPED_TRACE(static_cast<int>(command));
      dialog.AdvToolBar->button(command)->click();
      EXPECT_EQ(dialog.RichEdit->toHtml(), shown);
    }
    // Qt emits this signal only when a user picks an entry, not when code sets one, so the test
    // emits it by hand.
    emit dialog.AdvToolBar->fontSizeSelector()->textActivated("20");
    EXPECT_EQ(dialog.RichEdit->toHtml(), shown);
  }
  EXPECT_EQ(file("Old.dat"), before);
}

} // namespace
