/*
 * Drives the dialog that picks a signal generator data file, using real files in a temporary
 * folder. The dialog asks for its folder and stores a new one through two callbacks, lists the
 * files found there with the names read from them, and leaves the chosen path in ResultPath. The
 * tests call its handlers or click its buttons without running it modally.
 */
#include "kr5/siggen/TFormOpenSigGenDialog.h"

#include "tests/support/RecordingUiServices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The folder is a member that the callbacks read and write, so a test can both steer the dialog
// and see what it stored. Files must be written before open(), as the tests expect the list to be
// filled on construction.
struct OpenDialog : testing::Test {
  OpenDialog() {
    data = QString::fromStdString(temp.path()) + "/";
    folder = data + "SigGenData/";
    QDir().mkpath(folder);
  }
  std::unique_ptr<TFormOpenSigGenDialog> open() {
    return std::make_unique<TFormOpenSigGenDialog>(
        nullptr, [this] { return folder; }, [this](const QString& f) { folder = f; }, data);
  }
  void write(const QString& path, const QByteArray& body) {
    kr::test::writeFile(path,
                        "//\r\n// Kestrion Signal Generator data file, please do not hand-edit.\r\n//\r\n" + body);
  }

  kr::test::TempFolder temp;
  kr::test::RecordingUiServices ui;
  QString data;
  QString folder;
};

TEST_F(OpenDialog, ListsTheDataFilesWithTheirNamesButNoBackups) {
  write(folder + "A.SigGen_Data", "// Signal Generator Name\r\nTwo tones\r\n// Signal Generator Comment\r\n{\\rtf1 "
                                  "Hello notes\\par}\r\n");
  write(folder + "A.Backup.SigGen_Data", "// Signal Generator Name\r\nOld\r\n");
  // The Name key is followed at once by another key, so the file has no name and is listed as
  // Unnamed.
  write(folder + "B.SigGen_Data", "// Signal Generator Name\r\n// Signal Generator Buffer Size\r\n1024\r\n");
  const auto dialog = open();
  EXPECT_EQ(dialog->Files, (QStringList{"A.SigGen_Data", "B.SigGen_Data"}));
  EXPECT_EQ(dialog->Names, (QStringList{"Two tones", "Unnamed"}));
  EXPECT_TRUE(dialog->AdvGlowButtonOpen->isEnabled());
  // The notes are shown without a click, so the first file is already selected when the dialog
  // opens.
  EXPECT_TRUE(dialog->RichEdit->toPlainText().contains("Hello notes"));

  dialog->AdvOutlookListItemDblClick(dialog->AdvOutlookList->topLevelItem(1));
  EXPECT_EQ(dialog->ResultPath, folder + "B.SigGen_Data");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(OpenDialog, CancelReturnsNoPathEvenAfterASelection) {
  write(folder + "A.SigGen_Data", "// Signal Generator Name\r\nA\r\n");
  const auto dialog = open();
  dialog->AdvOutlookList->setCurrentItem(dialog->AdvOutlookList->topLevelItem(0));
  dialog->AdvGlowButtonCancel->click();
  EXPECT_EQ(dialog->ResultPath, QString());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(OpenDialog, AnEmptyFolderLeavesOpenDisabledAndDefaultBringsBackTheDataFolders) {
  write(folder + "A.SigGen_Data", "// Signal Generator Name\r\nA\r\n");
  const QString other = data + "other/";
  QDir().mkpath(other);
  // The dialog starts in an empty folder while the file lies in the default one, so the list can
  // only fill through the button. The button must also store the default folder through the
  // callback.
  folder = other;
  const auto dialog = open();
  EXPECT_TRUE(dialog->Files.isEmpty());
  EXPECT_FALSE(dialog->AdvGlowButtonOpen->isEnabled());
  dialog->AdvGlowButtonSelectDefaultDirectoryClick();
  EXPECT_EQ(folder, data + "SigGenData/");
  EXPECT_EQ(dialog->Files, QStringList{"A.SigGen_Data"});
  EXPECT_TRUE(dialog->AdvGlowButtonOpen->isEnabled());
}

} // namespace
