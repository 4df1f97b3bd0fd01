/*
 * A plot chooser is driven over real files: it lists the plots of a folder, follows the selected
 * plot to the channel files it names and hands back the chosen path. PlotFolders must write its
 * files before a dialog is constructed, because the constructor already fills the lists and
 * selects the first plot. A change of selection refreshes the plot comment, the channel list and
 * the channel comment together. Opening stores the path in SelectedPlotFile, while cancelling
 * leaves it empty; no dialog loop runs, so results are read straight after a click.
 */
#include "kr5/plot/TFormOpenPlotDialog.h"

#include "kr5/channelmodel/TPlotEnvironment.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The rows under a list's group, their columns joined by '|'.
QStringList rows(const QTreeWidget& list) {
  QStringList found;
  const QTreeWidgetItem* group = list.topLevelItem(0);
  // A list with nothing in it has no group at all, and the test of the pointer then yields no
  // rows.
  for (int i = 0; group && i < group->childCount(); ++i) {
    QStringList columns;
    for (int c = 0; c < list.columnCount(); ++c)
      columns << group->child(i)->text(c);
    found << columns.join('|');
  }
  return found;
}

// A plot data folder with a time-domain plot of two channels, a histogram
// plot naming none, a backup and a file of another kind; and a channel
// folder with the two channels and one the plots do not name.
struct PlotFolders {
  PlotFolders() {
    environment.PlotPath = QString::fromStdString(folder / "plots/");
    environment.ChannelPath = QString::fromStdString(folder / "channels/");
    environment.DataFolder = QString::fromStdString(folder.path());
    // The folders must exist before the files are written into them. Both paths end in a slash, so
    // file names are simply appended.
    QDir().mkpath(environment.PlotPath);
    QDir().mkpath(environment.ChannelPath);
    const auto plot = [this](const QString& name, const QByteArray& text) {
      EXPECT_TRUE(kr::test::writeFile(environment.PlotPath + name, text));
    };
    const auto channel = [this](const QString& name, const QByteArray& text) {
      EXPECT_TRUE(kr::test::writeFile(environment.ChannelPath + name, text));
    };
    // Data type 0 is listed as Time Domain and 1 as Histogram.
    plot("Bench.Plot_Data", "// Plot Name\r\nBench run\r\n// Plot Data Type\r\n0\r\n"
                            "// Plot Comment\r\n{\\rtf1 Taken at 25 C\\par}\r\n"
                            "// Plot Channel File Names\r\nA_1.Time_Domain_Data\r\nB_2.Time_Domain_Data\r\n");
    plot("Codes.Plot_Data", "// Plot Name\r\nCode run\r\n// Plot Data Type\r\n1\r\n");
    // This name ends in the plot extension too, so the extension alone cannot keep backups out of
    // the list. The text file below is the reverse case: plot content under another extension.
    plot("Bench.Backup.Plot_Data", "// Plot Name\r\nOld bench run\r\n");
    plot("Notes.txt", "// Plot Name\r\nNot a plot\r\n");
    channel("A_1.Time_Domain_Data",
            "// Channel Name\r\nInput A\r\n// Channel Comment\r\n{\\rtf1 Channel A notes\\par}\r\n");
    channel("B_2.Time_Domain_Data", "// Channel Name\r\nInput B\r\n");
    channel("C_3.Time_Domain_Data", "// Channel Name\r\nInput C\r\n");
  }
  kr::test::RecordingUiServices ui;
  kr::test::TempFolder folder;
  TPlotEnvironment environment;
};

TEST(TFormOpenPlotDialog, ListsThePlotsWithTheirTypesAndTheChannelsTheSelectedPlotNames) {
  PlotFolders f;
  TFormOpenPlotDialog dialog(nullptr, f.environment);
  EXPECT_EQ(dialog.windowTitle(), "Load Plot Data");
  EXPECT_EQ(dialog.AdvEditPath->text(), f.environment.PlotPath);
  // The columns are the name stored in the file, the type and the file name; the rows follow the
  // file names' order.
  EXPECT_EQ(rows(*dialog.AdvOutlookListPlot),
            (QStringList{"Bench run|Time Domain|Bench.Plot_Data", "Code run|Histogram|Codes.Plot_Data"}));
  // The first plot is selected at once with its comment and its channels.
  EXPECT_TRUE(dialog.AdvGlowButtonOpen->isEnabled());
  // Comments are stored as rich text, so only the plain words are looked for and not the exact
  // converted text.
  EXPECT_TRUE(dialog.RichEditPlot->toPlainText().contains("Taken at 25 C"));
  EXPECT_EQ(rows(*dialog.AdvOutlookListChannel),
            (QStringList{"Input A|A_1.Time_Domain_Data", "Input B|B_2.Time_Domain_Data"}));
  EXPECT_TRUE(dialog.RichEditChannel->toPlainText().contains("Channel A notes"));

  const QTreeWidgetItem* codes = dialog.AdvOutlookListPlot->topLevelItem(0)->child(1);
  // The cast is needed because the item was fetched as const while the list wants a mutable
  // pointer.
  dialog.AdvOutlookListPlot->setCurrentItem(const_cast<QTreeWidgetItem*>(codes));
  EXPECT_TRUE(dialog.RichEditPlot->toPlainText().isEmpty());
  // The placeholder fills only the first column, hence the trailing bar. The channel comment must
  // be cleared as well, or channel A's notes would remain beside a plot that names no channel.
  EXPECT_EQ(rows(*dialog.AdvOutlookListChannel), QStringList{"No associated channels|"});
  EXPECT_TRUE(dialog.RichEditChannel->toPlainText().isEmpty());

  dialog.AdvGlowButtonOpen->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The result is the full path, made of the listed folder and the file name.
  EXPECT_EQ(dialog.SelectedPlotFile, f.environment.PlotPath + "Codes.Plot_Data");
}

TEST(TFormOpenPlotDialog, CancelChoosesNothingAndAnotherFolderIsListedAfresh) {
  PlotFolders f;
  {
    // The inner scope destroys the cancelled dialog before the next one is made.
    TFormOpenPlotDialog dialog(nullptr, f.environment);
    dialog.AdvGlowButtonCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.SelectedPlotFile.isEmpty());
  }
  TFormOpenPlotDialog dialog(nullptr, f.environment);
  // The default folder has no plots yet: nothing is listed or chosen.
  dialog.AdvGlowButtonSelectDefaultDirectory->click();
  EXPECT_EQ(dialog.PlotPath(), f.environment.DataFolder + "/PlotData/");
  EXPECT_EQ(dialog.AdvEditPath->text(), dialog.PlotPath());
  EXPECT_TRUE(rows(*dialog.AdvOutlookListPlot).isEmpty());
  // The handler is called directly because click() does nothing on a disabled button; with no plot
  // selected it must leave the path empty.
  dialog.AdvGlowButtonOpenClick();
  EXPECT_TRUE(dialog.SelectedPlotFile.isEmpty());

  // A typed folder that exists is listed; the plots' folder again lists them.
  dialog.AdvEditPath->setText(f.environment.PlotPath);
  // Setting the text from code does not count as finished editing, so the exit handler is called
  // by hand.
  dialog.AdvEditPathExit();
  EXPECT_EQ(dialog.PlotPath(), f.environment.PlotPath);
  EXPECT_EQ(rows(*dialog.AdvOutlookListPlot).size(), 2);
  // Neither the empty folder nor the change of path may raise a message box.
  EXPECT_TRUE(f.ui.boxes.empty());
}

} // namespace
