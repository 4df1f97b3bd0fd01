#include "kr5/channels/TFormOpenChannelDialog.h"

#include "tests/support/RecordingUiServices.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The file closes when the QFile leaves scope, so its text is on disk before a dialog reads it. A
// failed ASSERT leaves only this helper, not the calling test.
void write(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// Joins both columns with "|", so the placeholder row, whose second column is empty, ends in a
// bare "|". The tree must already have a top-level item, since the pointer is used unchecked.
QStringList rows(const TFormOpenChannelDialog& dialog) {
  QStringList found;
  const QTreeWidgetItem* group = dialog.AdvOutlookList->topLevelItem(0);
  for (int i = 0; i < group->childCount(); ++i)
    found << group->child(i)->text(0) + "|" + group->child(i)->text(1);
  return found;
}

TEST(TFormOpenChannelDialog, ListsTheFilesOfTheDataTypeWithTheirNames) {
  kr::test::TempFolder folder;
  const QString path = QString::fromStdString(folder.path()) + "/";
  write(path + "C1_1.Time_Domain_Data", "// Channel Name\nFirst\n// Channel Comment\n{\\rtf1 Remark}\n");
  // Ends in the right data type, yet the ".Backup" part keeps it out of the expected list.
  write(path + "C1_1.Backup.Time_Domain_Data", "// Channel Name\nOld\n");
  write(path + "C2_2.Time_Domain_Data", "// Channel Data\n0, 1\n");
  write(path + "H_1.Hardware_Histogram_Data", "// Channel Name\nHist\n");
  write(path + "other.txt", "// Channel Name\nNo\n");

  TFormOpenChannelDialog timeDomain(nullptr, 0, path, QString());
  EXPECT_EQ(rows(timeDomain), (QStringList{"First|C1_1.Time_Domain_Data", "Unnamed|C2_2.Time_Domain_Data"}));
  EXPECT_EQ(timeDomain.SelectedChannelIndex, 0);
  EXPECT_TRUE(timeDomain.AdvGlowButtonOpen->isEnabled());
  EXPECT_EQ(timeDomain.RichEdit->toPlainText(), "Remark");
  timeDomain.AdvOutlookList->setCurrentItem(timeDomain.AdvOutlookList->topLevelItem(0)->child(1));
  // The second file has no comment section, so the first file's remark must be cleared and not
  // left standing.
  EXPECT_EQ(timeDomain.RichEdit->toPlainText(), "");
  timeDomain.AdvGlowButtonOpenClick();
  EXPECT_EQ(timeDomain.SelectedChannelFile, path + "C2_2.Time_Domain_Data");
  EXPECT_EQ(timeDomain.result(), QDialog::Accepted);

  TFormOpenChannelDialog histogram(nullptr, 1, path, QString());
  EXPECT_EQ(rows(histogram), QStringList{"Hist|H_1.Hardware_Histogram_Data"});
}

TEST(TFormOpenChannelDialog, AnEmptyOrMissingFolderShowsThePlaceholderAndSelectsNothing) {
  kr::test::TempFolder folder;
  kr::test::RecordingUiServices ui;
  const QString path = QString::fromStdString(folder.path()) + "/";
  for (const int type : {0, 1}) {
    TFormOpenChannelDialog dialog(nullptr, type, path, QString());
    EXPECT_EQ(rows(dialog),
              QStringList{QString("No %1 files were found.|").arg(type == 0 ? "Time Domain" : "Histogram")});
    EXPECT_FALSE(dialog.AdvGlowButtonOpen->isEnabled());
    dialog.AdvGlowButtonOpenClick();
    EXPECT_EQ(dialog.SelectedChannelFile, "");
  }

  TFormOpenChannelDialog dialog(nullptr, 0, path, QString());
  const QString missing = path + "a/b";
  // The answer has to be set before the exit handler runs, because the question is asked inside
  // that call. With No, the edit field returns to the previous path.
  ui.answer = kr::test::RecordingUiServices::mbNo;
  dialog.AdvEditPath->setText(missing);
  dialog.AdvEditPathExit();
  EXPECT_EQ(dialog.AdvEditPath->text(), path);
  EXPECT_FALSE(QDir(missing).exists());
  ui.answer = kr::test::RecordingUiServices::mbYes;
  dialog.AdvEditPath->setText(missing);
  dialog.AdvEditPathExit();
  // One question per exit, No and then Yes. ASSERT guards the index used next.
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text, "The directory:\n\n " + missing + "\n\ndoesn't exist. Shall I create it?");
  EXPECT_TRUE(QDir(missing).exists());
  EXPECT_EQ(dialog.ChannelPath(), missing + "/");
  EXPECT_EQ(rows(dialog), QStringList{"No Time Domain files were found.|"});

  dialog.AdvGlowButtonSelectDefaultDirectoryClick();
  EXPECT_EQ(dialog.ChannelPath(), "ChannelData/");
}

} // namespace
