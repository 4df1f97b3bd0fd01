/*
 * Tests the text file import twice over: the dialog alone, and the channel row's Import action
 * that opens it. Files are written to a temporary folder, the dialog lists and reads them in the
 * background, and runUntil keeps events running until a result shows. In the channel tests
 * ImportingUi plays the user inside ShowModal, so triggering the action returns only after the
 * import has ended. Settings pass through session signals, which must be connected before the
 * action is triggered.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "kr5/channelmodel/ChannelDataFile.h"
#include "kr5/channels/import/TFormImportASCIIData.h"
#include "kr5/channels/import/TImportFileInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunUntil.h"
#include "tests/support/TestFiles.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rows of whitespace-separated columns, value(row, column) each.
QByteArray columns(int rows, int count, const std::function<long(int, int)>& value) {
  // Rows count from 0 and columns from 1, as in the dialog's grid. Two rows of two columns with 10
  // * r + c give the header, then "1 2", then "11 12".
  QByteArray text = "Header line\n";
  for (int r = 0; r < rows; ++r) {
    for (int c = 1; c <= count; ++c)
      text += QByteArray::number(static_cast<qlonglong>(value(r, c))) + (c < count ? " " : "\n");
  }
  return text;
}

// Ends with a slash so that a file name can be appended directly.
QString folderOf(const kr::test::TempFolder& folder) { return QString::fromStdString(folder.path()) + "/"; }

// The import dialog of a channel is answered as a user would: the listed
// file is taken with its columns checked in the given order.
struct ImportingUi : kr::test::RecordingUiServices {
  int ShowModal(QDialog& dialog) override {
    auto* form = dynamic_cast<TFormImportASCIIData*>(&dialog);
    // Any other dialog is turned down, and imports counts the import dialog alone.
    if (form == nullptr)
      return QDialog::Rejected;
    ++imports;
    // Files are listed in the background, so there is nothing to tick or import until one is
    // selected. If that does not happen in time, the dialog counts as cancelled.
    if (!kr::test::runUntil([form] { return form->SelectedFileIndex >= 0; }))
      return QDialog::Rejected;
    for (const int column : check)
      form->Grid->item(0, column)->setCheckState(Qt::Checked);
    form->AdvGlowButtonImport->click();
    // The click only starts the import. Acceptance comes later, so events must run until then;
    // after a timeout the result returned is whatever the dialog holds.
    kr::test::runUntil([form] { return form->result() == QDialog::Accepted; });
    return form->result();
  }
  // Grid columns to tick, in interleave order. Left empty, it relies on the dialog ticking the
  // column of a single-column file by itself.
  std::vector<int> check;
  int imports = 0;
};

TEST(ImportASCIIDataDialog, FirstValidFileShowsAtOnceAndColumnsInterleaveInCheckOrder) {
  kr::test::RecordingUiServices ui;
  kr::test::TempFolder folder;
  const QString path = folderOf(folder);
  // Sorts before the valid file but has too few rows. The index counts listed files only, so
  // b_three.txt is still expected at 0.
  ASSERT_TRUE(kr::test::writeFile(path + "a_short.txt", columns(100, 3, [](int r, int c) { return r + c; })));
  ASSERT_TRUE(kr::test::writeFile(path + "b_three.txt", columns(1100, 3, [](int r, int c) { return 10 * r + c; })));
  TImportSettings settings;
  settings.ImportPath = path;
  TFormImportASCIIData dialog(nullptr, settings, path, true);
  ASSERT_TRUE(kr::test::runUntil([&] { return dialog.SelectedFileIndex == 0; }));
  // The short file never lists; the valid one is selected and shown.
  EXPECT_EQ(dialog.AdvOutlookListFiles->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.AdvOutlookListFiles->currentItem()->text(0), QStringLiteral("b_three.txt"));
  EXPECT_EQ(dialog.AdvEditChannelName->text(), QStringLiteral("b_three.txt"));
  // Three data columns and a leading one that holds no data. Row 0 carries the check boxes, so row
  // 1 is the first data row: 10 * 0 + 3 gives the "3" below.
  EXPECT_EQ(dialog.Grid->columnCount(), 4);
  EXPECT_EQ(dialog.Grid->item(1, 3)->text(), QStringLiteral("3"));
  EXPECT_TRUE(dialog.AdvGlowButtonImport->isEnabled());

  // Ticked out of numeric order, to show that the order of ticking decides and not the position in
  // the grid.
  for (const int column : {3, 1, 2})
    dialog.Grid->item(0, column)->setCheckState(Qt::Checked);
  EXPECT_EQ(dialog.SelectedColumns(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(dialog.AdvOutlookListSelected->item(0)->text(), QStringLiteral("Channel 3"));
  // Unchecking takes the column out of the interleave order.
  dialog.Grid->item(0, 1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(dialog.SelectedColumns(), (std::vector<int>{3, 2}));
  // Ticked again, column 1 joins at the end, so the order is now 3, 2, 1.
  dialog.Grid->item(0, 1)->setCheckState(Qt::Checked);

  dialog.AdvGlowButtonImport->click();
  ASSERT_TRUE(kr::test::runUntil([&] { return dialog.result() == QDialog::Accepted; }));
  // The count covers all columns together: 1100 rows of 3. The dialog returns the lot, although
  // 3300 is no power of two.
  EXPECT_EQ(dialog.GetSampleCount(), 3300);
  ASSERT_EQ(dialog.ReturnBuffer.size(), 3300u);
  // Values are interleaved row by row in tick order: the first row gives 3, 2, 1 and the second
  // 13, 12, 11.
  EXPECT_EQ(std::vector<double>(dialog.ReturnBuffer.begin(), dialog.ReturnBuffer.begin() + 6),
            (std::vector<double>{3, 2, 1, 13, 12, 11}));
  EXPECT_FALSE(dialog.HasNegativeData);
  EXPECT_EQ(dialog.Settings.ImportFilePath, path + "b_three.txt");
  EXPECT_TRUE(ui.boxes.empty());
}

// Each column of the file list explains itself, and the list of chosen
// columns is headed by what its order means.
TEST(ImportASCIIDataDialog, TheListsCarryTheirHeadingsAndHints) {
  kr::test::RecordingUiServices ui;
  kr::test::TempFolder folder;
  TImportSettings settings;
  TFormImportASCIIData dialog(nullptr, settings, folderOf(folder), true);
  const struct {
    const char* heading;
    const char* hint;
  } columns[] = {{"File Name", "File to import"},
                 {"Samples", "Number of samples in each channel"},
                 {"Channels", "Number of data channels in file"},
                 {"Date/Time", "File date and time"}};
  const QTreeWidgetItem* header = dialog.AdvOutlookListFiles->headerItem();
  ASSERT_EQ(header->columnCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(header->text(i), columns[i].heading);
    EXPECT_EQ(header->toolTip(i), columns[i].hint);
  }
  const QLabel* heading = nullptr;
  // The heading is found by its text, so the test does not depend on a member name for the label.
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (label->text() == "Channel interleave order")
      heading = label;
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->toolTip(), "Channel data will be interleaved in the order listed");
  EXPECT_EQ(dialog.AdvOutlookListSelected->accessibleName(), "Channel interleave order");
}

TEST(ImportASCIIDataDialog, ReListingAFolderWhileFilesAreParsedDropsTheOldResults) {
  kr::test::RecordingUiServices ui;
  kr::test::TempFolder first, second;
  // Six files of 20000 rows, large enough that parsing is likely still going on when the second
  // listing starts.
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(kr::test::writeFile(folderOf(first) + QStringLiteral("f%1.txt").arg(i),
                                    columns(20000, 2, [](int r, int c) { return r * c; })));
  ASSERT_TRUE(kr::test::writeFile(folderOf(second) + "only.txt", columns(1024, 1, [](int r, int) { return r; })));
  TImportSettings settings;
  settings.ImportPath = folderOf(first);
  TFormImportASCIIData dialog(nullptr, settings, settings.ImportPath, true);
  // The path must change before the call below, which lists the folder named in the dialog's own
  // settings.
  dialog.Settings.ImportPath = folderOf(second);
  dialog.GetImportFileList();
  ASSERT_TRUE(kr::test::runUntil([&] { return dialog.SelectedFileIndex == 0; }));
  // The condition is never true, so this simply runs events for 100 ms and gives late results of
  // the first folder time to turn up before the list is counted.
  kr::test::runUntil([] { return false; }, std::chrono::milliseconds(100));
  ASSERT_EQ(dialog.AdvOutlookListFiles->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.AdvOutlookListFiles->topLevelItem(0)->text(0), QStringLiteral("only.txt"));
  // One column is checked by itself.
  EXPECT_EQ(dialog.SelectedColumns(), (std::vector<int>{1}));
}

// The channel row's Import: what the channel keeps of the dialog's values.
// The listing needs 1024 rows, so fewer values never reach the channel.
TEST(ChannelImport, ImportedValuesArePowerOfTwoAndWidenTheSelectedSampleWidth) {
  struct Case {
    const char* name;
    int rows;
    long top;
    int sourceBefore;
    QString box;
    std::size_t kept;
    int width;
  };
  // The width follows from the highest value: 4000 lies below 4096 and fits 12 bits, while 16000
  // lies below 16384 and needs 14. In the first row 1100 - 1024 = 76 values are cut.
  const Case cases[] = {
      {"1100 values", 1100, 4000, TChannelDataLink::dsImported,
       "The number of imported values must be a power of two.\n\n76 values have been truncated from the imported "
       "data.\nThe original file has not been changed.",
       1024, 12},
      {"1024 values", 1024, 4000, TChannelDataLink::dsImported, QString(), 1024, 12},
      {"14-bit values", 1024, 16000, TChannelDataLink::dsImported,
       "Selected sample width (12) too small, setting width to (14)", 1024, 14},
      // The generators' 10 bits are not what was selected for the import.
      {"12-bit values after the generators", 1024, 4000, TChannelDataLink::dsSigGen, QString(), 1024, 12},
      {"14-bit values after the generators", 1024, 16000, TChannelDataLink::dsSigGen,
       "Selected sample width (12) too small, setting width to (14)", 1024, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlotFixture f(1);
    // Made after the fixture, so this one answers the dialog and records the boxes in place of the
    // fixture's own.
    ImportingUi ui;
    f.link.source = c.sourceBefore;
    // Neither 10 nor 8 is the width selected for the import, which is 12 in the settings below. A
    // message naming another width would show that the wrong one was used.
    f.link.generatorWidth = 10;
    f.link.importWidth = 8;
    const QString imports = QString::fromStdString(f.folder / "imports/");
    QDir().mkpath(imports);
    const QString file = imports + "run7.csv";
    // Only row 5 holds the top value, the others stay below 100. It lies well within the kept
    // 1024, so cutting the end cannot change the width.
    ASSERT_TRUE(kr::test::writeFile(file, columns(c.rows, 1, [&](int r, int) { return r == 5 ? c.top : r % 100; })));
    TImportSettings settings;
    settings.ImportPath = imports;
    settings.SampleWidth = 12;
    TImportSettings written;
    // The asker passes a pointer and reads the settings after the signal, so the slot has to fill
    // them in during the call.
    QObject::connect(&f.session, &Session::importSettingsRequested, [&](TImportSettings* asked) { *asked = settings; });
    QObject::connect(&f.session, &Session::importSettingsChosen, [&](const TImportSettings& s) { written = s; });
    QString key;
    QObject::connect(&f.session, &Session::channelImportFileChosen, [&](int plot, int channel, const QString& name) {
      key = QStringLiteral("%1/%2/%3").arg(plot).arg(channel).arg(name);
    });
    TFormPlotChannel& channel = f.channel(2);
    channel.Row->ActionImport->trigger();

    EXPECT_EQ(ui.imports, 1);
    // An ASSERT, because the text of box 0 is read next and must exist.
    ASSERT_EQ(ui.boxes.size(), c.box.isEmpty() ? 0u : 1u);
    if (!c.box.isEmpty()) {
      EXPECT_EQ(ui.boxes[0].text, c.box);
    }
    ASSERT_EQ(channel.RawData.Y.size(), c.kept);
    // The header line is not counted, so row 5 of the file is sample 5.
    EXPECT_EQ(channel.RawData.Y[5], c.top);
    EXPECT_EQ(channel.Model.FileContent().Data.X.back(), static_cast<double>(c.kept - 1));
    EXPECT_EQ(f.link.source, TChannelDataLink::dsImported);
    EXPECT_EQ(f.link.importWidth, c.width);
    EXPECT_EQ(channel.Model.GetSampleWidth(), c.width);
    // The settings handed back carry the raised width, not the 12 that was selected.
    EXPECT_EQ(written.SampleWidth, c.width);
    // The channel's name drops the .csv ending, while ImportFileName keeps the full file name.
    EXPECT_EQ(channel.Model.ChannelName, imports + "run7");
    EXPECT_EQ(channel.Model.ImportFileName, file);
    // Remembered under the window's own number, the one its channels read.
    EXPECT_EQ(key, QStringLiteral("%1/2/%2").arg(f.plot->Services().PlotNumber()).arg(file));
    // Importing into channel 2 also makes it the active channel, without a Select.
    EXPECT_EQ(f.plot->GetActiveChannel(), &channel);
    EXPECT_FALSE(channel.Model.Importing);
  }
}

// The imported channel is named by the imported file's full path; saved
// with its plot it becomes a channel file in the channel folder.
TEST(ChannelImport, AnImportedChannelSavesWithItsPlotIntoTheChannelFolder) {
  PlotFixture f(1);
  ImportingUi ui;
  f.link.source = TChannelDataLink::dsImported;
  const QString imports = QString::fromStdString(f.folder / "imports/");
  QDir().mkpath(imports);
  const QString file = imports + "run7.csv";
  // 1024 small values need neither cutting nor a wider sample, so no message is expected from the
  // import.
  ASSERT_TRUE(kr::test::writeFile(file, columns(1024, 1, [](int r, int) { return r % 100; })));
  TImportSettings settings;
  settings.ImportPath = imports;
  settings.SampleWidth = 12;
  QObject::connect(&f.session, &Session::importSettingsRequested, [&](TImportSettings* asked) { *asked = settings; });
  TFormPlotChannel& channel = f.channel(1);
  channel.Row->ActionImport->trigger();
  ASSERT_EQ(channel.RawData.Y.size(), 1024u);
  // Before saving, the channel's file name is still the imported file; the save has to replace it.
  ASSERT_EQ(channel.Model.ChannelFileName, file);

  EXPECT_TRUE(f.plot->Save(QStringLiteral("Imported")));
  // The text after << is evaluated only when the check fails, so box 0 is not read while the list
  // is empty.
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text.toStdString();
  const QString saved = channel.Model.ChannelFileName;
  // The saved name is bare and is resolved against the channel folder, as the next check does.
  EXPECT_FALSE(saved.contains('/')) << saved.toStdString();
  EXPECT_TRUE(QFile::exists(f.plot->Environment.ChannelPath + saved)) << saved.toStdString();
  EXPECT_EQ(channel.Model.ImportFileName, file) << "a reload still reads the imported file";
}

} // namespace

namespace {

TEST(ImportASCIIDataDialog, ARateTextThatIsNoPositiveNumberGivesTheDefaultAndIsLogged) {
  const kr::test::LogCapture log;
  kr::test::TempFolder empty;
  TImportSettings settings;
  settings.ImportPath = folderOf(empty);
  TFormImportASCIIData dialog(nullptr, settings, settings.ImportPath, true);
  // The text is read in millions of hertz, with blanks around it ignored: 12.5 gives 12.5e6. The
  // other four texts fall back to 100e6.
  const std::pair<const char*, double> cases[] = {{"12.5", 12.5e6}, {" 250 ", 250e6}, {"abc", 100e6},
                                                  {"", 100e6},      {"0", 100e6},     {"-3", 100e6}};
  for (const auto& [text, hertz] : cases) {
    dialog.AdvEditSamplingRate->setText(QString::fromLatin1(text));
    EXPECT_EQ(dialog.GetSamplingRate(), hertz) << text;
  }
  // One entry for each of the four rejected texts, which also shows that the two valid ones log
  // nothing.
  EXPECT_EQ(log.count("Invalid sampling rate entered."), 4);
}

} // namespace
