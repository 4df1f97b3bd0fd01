/*
 * Takes channels through saving, loading, editing and the other actions of their row, with the
 * test answering each modal dialog and the message boxes being recorded. Saved files are compared
 * byte for byte with a golden file, and loaded channels by their samples, their width and what the
 * data link was told. A load that fails must leave the channel, its file name and the link's
 * source as they were. The round trip tests compare the texts of the window's labels before and
 * after.
 */
#include "tests/kr5/channels/PlotFixture.h"
#include "tests/support/HostileFiles.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/TFormInfoEdit.h"
#include "kr5/channels/TFormOpenChannelDialog.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/core/plot/PlotUtility.h"
#include "platform/plot/PlotSurface.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Modal dialogs are answered by the test.
struct DialogUi : kr::test::RecordingUiServices {
  // Without an answer set the dialog counts as cancelled, so an unexpected one cannot hold up the
  // test.
  int ShowModal(QDialog& dialog) override {
    ++shown;
    return onModal ? onModal(dialog) : QDialog::Rejected;
  }
  // Plays the user: it may fill in the dialog and returns the result the caller gets from it.
  std::function<int(QDialog&)> onModal;
  int shown = 0;
};

// A file that cannot be opened gives a text of its own, so it is not mistaken for an empty file
// and the failure message says what happened.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The compiler joins the pieces, so KR_TEST_FIXTURES has to be a string literal.
QString golden() { return QStringLiteral(KR_TEST_FIXTURES "/channels/Golden.Time_Domain_Data"); }

// The channel of the golden file: name, colour, style, brightness, width 12
// at 100 MHz, one annotation, one area of each kind, a two-line comment and
// four samples.
void makeFixedChannel(PlotFixture& f, TFormPlotChannel& channel) {
  f.link.rate = 100e6;
  channel.Model.SetSampleWidth(12);
  channel.SetChannelName("Fixed");
  channel.SetChannelColor(0x0000FF, 1.0);
  channel.PlotChannel->SetLineStyle(kr::PlotLineStyle::Dash);
  // The slider changes the colour the trace is drawn in but not BaseColor, which the annotation
  // below is given.
  channel.Row->VrSliderChannel->setValue(200);
  AnnotationInfo* info =
      CreateAnnotationInfoObject(*channel.Plot, &channel, channel.BaseColor, kr::PlotReference::Channel,
                                 *channel.PlotContext->Annotations, channel.PlotChannel->Name());
  info->Annotation->SetText("Peak\rhere");
  info->Annotation->SetPosition(12.5, 0.25);
  // The first pass makes the exclusion area from 100 to 200, the second the inclusion area from
  // 300.5 to 400.25. The fractions show whether decimals survive the file.
  for (const bool exclusion : {true, false}) {
    auto* area = new TFFTArea;
    // AddLimit gives an index, which Limit turns into the object that the area then points to.
    area->Limit = channel.Plot->Limit(channel.Plot->AddLimit());
    area->Limit->SetLine1Position(exclusion ? 100.0 : 300.5);
    area->Limit->SetLine2Position(exclusion ? 200.0 : 400.25);
    (exclusion ? channel.Areas.ExclusionAreas : channel.Areas.InclusionAreas).push_back(area);
  }
  // The comment is held as RTF source, one list entry for each line.
  channel.Model.Comment = {"{\\rtf1 first line\\par", "second line\\par}"};
  channel.RawData = {{0, 1, 2, 3}, {512, 1023, 0, 100}};
}

TEST(ChannelFile, AFixedChannelSavesToTheGoldenFileAndLoadsBackToTheSameBytes) {
  PlotFixture f;
  TFormPlotChannel& channel = f.channel(1);
  makeFixedChannel(f, channel);
  const QString first = f.environment.ChannelPath + "First.Time_Domain_Data";
  ASSERT_TRUE(channel.Save(first));
  EXPECT_EQ(fileBytes(first), fileBytes(golden()));

  // Loaded into another channel and saved again: the same bytes.
  TFormPlotChannel& other = f.channel(2);
  // Loaded into channel 2, which was not set up, so whatever the second file has in common with
  // the first must have come through the file.
  ASSERT_TRUE(other.Load(first));
  EXPECT_EQ(other.Model.ChannelName, "Fixed");
  EXPECT_EQ(other.Model.GetSampleWidth(), 12);
  // Loading also switches the link to imported data and gives it the rate and width from the file.
  EXPECT_EQ(f.link.source, TChannelDataLink::dsImported);
  EXPECT_EQ(f.link.importRate, 100e6);
  EXPECT_EQ(f.link.importWidth, 12);
  EXPECT_FALSE(other.Model.Modified);
  EXPECT_TRUE(other.Model.LoadedFromFile);
  ASSERT_EQ(other.Areas.ExclusionAreas.size(), 1u);
  // The 2 is the number of the channel loaded into: the limit is named for its new channel, not
  // for the one that was saved.
  EXPECT_EQ(other.Areas.ExclusionAreas[0]->Limit->Name(),
            QString("ExclusionLimit2-%1").arg(other.Areas.ExclusionAreas[0]->LimitIndex));
  // Set again so that the second save writes the same rate, whatever loading did to the link.
  f.link.rate = 100e6;
  const QString second = f.environment.ChannelPath + "Second.Time_Domain_Data";
  ASSERT_TRUE(other.Save(second));
  EXPECT_EQ(fileBytes(second), fileBytes(golden()));

  // Saving over the file keeps the earlier one as its backup.
  other.SetChannelName("Renamed");
  ASSERT_TRUE(other.Save(first));
  // The backup still has the golden bytes, since the new name went only into the new file.
  EXPECT_EQ(fileBytes(first + ".Backup"), fileBytes(golden()));
}

TEST(ChannelFile, LoadingConvertsNegativeCodesAndLeavesAChannelAloneWhenTheFileIsMissing) {
  PlotFixture f;
  TFormPlotChannel& channel = f.channel(2);
  channel.SetChannelName("Kept");
  // A missing file is refused before anything is touched: the name stays and the link remains on
  // the hardware.
  EXPECT_FALSE(channel.Load(f.environment.ChannelPath + "missing.Time_Domain_Data"));
  EXPECT_EQ(channel.Model.ChannelName, "Kept");
  EXPECT_EQ(f.link.source, TChannelDataLink::dsHardware);

  const QString path = f.environment.ChannelPath + "Signed.Time_Domain_Data";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file says width 4, but codes from -512 to 511 need 10 bits, so the width becomes 10. The
  // shift is then half of 1024: -512 becomes 0 and 511 becomes 1023. Only two sections are given,
  // so the others may be absent, and bare "\n" line ends are accepted.
  file.write("// Channel Sample Width\n4\n// Channel Data\n0.00, -512.00\n1, 511\n");
  // Closed before the load, so that the text has left the buffer.
  file.close();
  ASSERT_TRUE(channel.Load(path));
  EXPECT_EQ(channel.Model.GetSampleWidth(), 10);
  EXPECT_EQ(channel.RawData.Y, (std::vector<double>{0.0, 1023.0}));
  EXPECT_TRUE(channel.Active);
  EXPECT_EQ(f.environment.ChannelPath, QString::fromStdString(f.folder.path()) + "/");
  EXPECT_EQ(channel.Model.ChannelFileName, "Signed.Time_Domain_Data");
}

// A FIFO hung the program, a link to /dev/zero ended it, and junk emptied
// the channel: now each is refused with its reason and the channel keeps
// what it shows; the open dialog offers neither a FIFO nor a device.
TEST(ChannelFile, ARefusedFileLeavesTheChannelAsItWasAndTheDialogListsNoDevice) {
  PlotFixture f;
  TFormPlotChannel& channel = f.channel(1);
  channel.SetChannelName("Kept");
  channel.RawData = {{0, 1}, {5, 6}};
  const QString folder = f.environment.ChannelPath;
  ASSERT_TRUE(channel.Save(folder + "Good.Time_Domain_Data"));
  const kr::test::Fifo fifo((folder + "Fifo.Time_Domain_Data").toStdString());
  ASSERT_TRUE(fifo.made());
  std::filesystem::create_symlink("/dev/zero", (folder + "Zero.Time_Domain_Data").toStdString());
  QFile junk(folder + "Junk.Time_Domain_Data");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // The length is given because the text contains zero bytes, at the first of which a plain C
  // string would end. It is "junk" in UTF-16 after a byte order mark: 2 + 4 * 2 = 10 bytes.
  junk.write(QByteArray("\xFF\xFEj\0u\0n\0k\0", 10));
  junk.close();
  // A known value, so the loop can tell that a refused load does not put its own file name here.
  channel.Model.ChannelFileName = "Ch_1.Time_Domain_Data";

  for (const char* name : {"Fifo.Time_Domain_Data", "Zero.Time_Domain_Data", "Junk.Time_Domain_Data"}) {
    // Emptied on each pass, so that the one box expected below belongs to this file.
    f.ui.boxes.clear();
    EXPECT_FALSE(channel.Load(folder + name)) << name;
    EXPECT_EQ(channel.Model.ChannelName, "Kept") << name;
    EXPECT_EQ(channel.RawData.Y, (std::vector<double>{5, 6})) << name;
    EXPECT_EQ(channel.Model.ChannelFileName, "Ch_1.Time_Domain_Data") << name;
    EXPECT_EQ(f.link.source, TChannelDataLink::dsHardware) << name;
    ASSERT_EQ(f.ui.boxes.size(), 1u) << name;
    EXPECT_TRUE(f.ui.boxes[0].text.contains(name)) << f.ui.boxes[0].text.toStdString();
  }

  // The junk file is listed because the dialog goes by the kind of file and not by its content; it
  // is refused only on loading.
  const TFormOpenChannelDialog dialog(nullptr, 0, folder, folder);
  EXPECT_EQ(dialog.ChannelFiles, (QStringList{"Good.Time_Domain_Data", "Junk.Time_Domain_Data"}));
}

TEST(ChannelFile, TheRowSavesThroughTheEditorAndLoadsThroughTheOpenDialog) {
  PlotFixture f;
  DialogUi ui;
  TFormPlotChannel& first = f.channel(1);
  first.RawData = {{0, 1}, {5, 6}};
  first.Model.SetSampleWidth(12);
  // The samples were put in directly and did not come through the link, so the row's state is set
  // by hand before its actions are used.
  first.SetInterfaceState(true);
  const QString file = f.environment.ChannelPath + "Ch_1.Time_Domain_Data";
  // An earlier file of the same name, so that saving from the row has something to back up. That
  // backup gets a number before the extension, unlike the ".Backup" that Save itself appends.
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  // A value that saving must replace with 12; it is set to 3 again below to show that editing
  // leaves it alone.
  f.link.importWidth = 3;
  QString caption;
  // Serves both Save and Edit, and the caption tells which of them opened the editor.
  ui.onModal = [&](QDialog& dialog) {
    // Casting to a reference throws if another kind of dialog was opened, which fails the test.
    auto& editor = dynamic_cast<TFormInfoEdit&>(dialog);
    caption = editor.windowTitle();
    EXPECT_EQ(editor.AdvOfficeComboBoxSampleWidth->currentText(), "12");
    EXPECT_FALSE(editor.AdvOfficeComboBoxSampleWidth->isEnabled());
    editor.AdvEditName->setText("Saved one");
    editor.AdvEditDataFile->setText(file);
    editor.RichEdit->setPlainText("Notes");
    return int(QDialog::Accepted);
  };
  first.Row->ActionSave->trigger();
  EXPECT_EQ(caption, "Save Channel Data");
  EXPECT_EQ(fileBytes(f.environment.ChannelPath + "Ch_1.Backup_1.Time_Domain_Data"), "old");
  EXPECT_TRUE(fileBytes(file).contains("// Channel Name\r\nSaved one\r\n"));
  // The notes were typed as plain text but are stored as RTF.
  EXPECT_TRUE(fileBytes(file).contains("// Channel Comment\r\n{\\rtf1"));
  EXPECT_EQ(f.link.importWidth, 12);

  // Edit differs in its texts and leaves the import width alone.
  f.link.importWidth = 3;
  first.Row->ActionEdit->trigger();
  EXPECT_EQ(caption, "Edit Channel Information");
  EXPECT_EQ(f.link.importWidth, 3);

  // Cancel changes nothing.
  ui.onModal = [](QDialog&) { return int(QDialog::Rejected); };
  // Read before the cancelled save, to compare with afterwards.
  const QByteArray saved = fileBytes(file);
  first.Row->ActionSave->trigger();
  EXPECT_EQ(fileBytes(file), saved);

  TFormPlotChannel& second = f.channel(2);
  ui.onModal = [&](QDialog& dialog) {
    auto& open = dynamic_cast<TFormOpenChannelDialog&>(dialog);
    // The numbered backup lies in the same folder and has the same extension, yet it is not
    // offered.
    EXPECT_EQ(open.ChannelFiles, QStringList{"Ch_1.Time_Domain_Data"});
    EXPECT_EQ(open.ChannelNames, QStringList{"Saved one"});
    EXPECT_TRUE(open.RichEdit->toPlainText().contains("Notes"));
    // The button's handler is called directly and sets the dialog's result, which is then returned
    // as if the dialog had run.
    open.AdvGlowButtonOpenClick();
    return open.result();
  };
  second.Row->ActionLoad->trigger();
  EXPECT_EQ(second.Model.ChannelName, "Saved one");
  EXPECT_EQ(second.RawData.Y, (std::vector<double>{5, 6}));
}

// What the plot window shows in its labels: the channel rows and every
// readout, by the label's place in the window.
QStringList shownTexts(const TFormPlot& plot) {
  QStringList texts;
  // The label's name goes with its text, so a value that turns up in the wrong label is noticed
  // too.
  for (const QLabel* label : plot.findChildren<QLabel*>())
    texts << label->objectName() + '=' + label->text();
  return texts;
}

// A user saves a captured channel from its row, clears it and loads the file
// back from the row in each view of its samples: the plot shows what it
// showed before.
TEST(ChannelFile, AChannelSavedClearedAndLoadedFromItsRowShowsTheSameSamplesAndReadouts) {
  for (const int plotType : {kTimeDomainPlot, kFFTPlot, kHistogramPlot}) {
    SCOPED_TRACE(plotType);
    PlotFixture f(plotType);
    DialogUi ui;
    f.plot->SetPlotType(plotType);
    f.plot->Connect(1);
    TFormPlotChannel& channel = f.channel(1);
    f.link.Send(SineCodes(4096, 31, 1500, 2048));
    ASSERT_EQ(channel.RawData.Y.size(), 4096u);
    // A copy, because clearing the channel empties RawData.
    const std::vector<double> samples = channel.RawData.Y;
    const QStringList shown = shownTexts(*f.plot);
    const QString file = f.environment.ChannelPath + "Kept.Time_Domain_Data";

    ui.onModal = [&](QDialog& dialog) {
      auto& editor = dynamic_cast<TFormInfoEdit&>(dialog);
      // Only the file is chosen; the editor's other fields keep what the channel gave them.
      editor.AdvEditDataFile->setText(file);
      return int(QDialog::Accepted);
    };
    channel.Row->ActionSave->trigger();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(shownTexts(*f.plot), shown) << "saving changes nothing shown";

    channel.Row->ActionClear->trigger();
    EXPECT_TRUE(channel.RawData.Y.empty());
    // Without this the last comparison would also pass if the labels did not depend on the samples
    // at all.
    EXPECT_NE(shownTexts(*f.plot), shown) << "clearing shows no samples";

    QString caption;
    QStringList listed;
    ui.onModal = [&](QDialog& dialog) {
      auto& open = dynamic_cast<TFormOpenChannelDialog&>(dialog);
      caption = open.windowTitle();
      listed = open.ChannelFiles;
      open.AdvGlowButtonOpenClick();
      return open.result();
    };
    channel.Row->ActionLoad->trigger();
    // The analysis of the loaded block may still be running, and labels read too early would not
    // show its results yet.
    channel.Model.WaitForResults();
    EXPECT_EQ(caption, "Load Channel Data");
    EXPECT_EQ(listed, QStringList{"Kept.Time_Domain_Data"});
    EXPECT_EQ(channel.RawData.Y, samples);
    EXPECT_EQ(shownTexts(*f.plot), shown);
  }
}

// Each button of a channel's row says to a screen reader what it does, and
// no two say the same.
TEST(ChannelActions, EveryRowButtonHasItsOwnSpokenName) {
  PlotFixture f;
  const TChannelRow& row = *f.channel(1).Row;
  QStringList names;
  for (const QAbstractButton* button : row.findChildren<QAbstractButton*>()) {
    const QString name = button->accessibleName();
    EXPECT_FALSE(name.isEmpty()) << button->toolTip().toStdString();
    names << name;
  }
  // With no buttons found, the check for duplicates would pass without having tested anything.
  ASSERT_FALSE(names.isEmpty());
  EXPECT_TRUE(names.contains("Load Channel Data"));
  EXPECT_TRUE(names.contains("Save Channel Data"));
  // Duplicates are removed in place, so this is done on a copy; an unchanged size means that all
  // names differ.
  QStringList unique = names;
  unique.removeDuplicates();
  EXPECT_EQ(unique.size(), names.size()) << names.join(", ").toStdString();
  // The slider and the pen style selector are not buttons, so the loop above does not reach them.
  // The list's type is written out because the two pointers have different types.
  for (const QWidget* control :
       std::initializer_list<const QWidget*>{row.VrSliderChannel, row.AdvOfficePenStyleSelectorChannel})
    EXPECT_FALSE(control->accessibleName().isEmpty());
}

TEST(ChannelActions, BrightnessResetDisplayAndTheDACCommand) {
  PlotFixture f;
  TFormPlotChannel& channel = f.channel(1);
  channel.RawData = {{0, 1}, {5, 6}};
  channel.SetInterfaceState(true);
  channel.SetChannelColor(0x00FF00, 1.0);
  AnnotationInfo* info =
      CreateAnnotationInfoObject(*channel.Plot, &channel, channel.BaseColor, kr::PlotReference::Channel,
                                 *channel.PlotContext->Annotations, channel.PlotChannel->Name());
  auto* area = new TFFTArea;
  area->Limit = channel.Plot->Limit(channel.Plot->AddLimit());
  channel.Areas.ExclusionAreas.push_back(area);

  // At brightness 0 the trace takes the background colour and vanishes into it, while BaseColor
  // keeps the channel's own colour.
  channel.Row->VrSliderChannel->setValue(0);
  EXPECT_EQ(channel.PlotChannel->Color(), channel.Plot->BackgroundStopColor());
  EXPECT_EQ(channel.BaseColor, 0x00FF00u);

  // Reset brings back the colour before the last change at full brightness;
  // a second reset changes nothing further.
  channel.Row->ActionReset->trigger();
  const QColor afterReset = channel.PlotChannel->Color();
  EXPECT_EQ(channel.Row->VrSliderChannel->value(), 255);
  channel.Row->ActionReset->trigger();
  EXPECT_EQ(channel.PlotChannel->Color(), afterReset);

  // One action hides and shows in turn, and it takes the channel's annotations and area limits
  // along with the trace.
  channel.Row->ActionViewHide->trigger();
  EXPECT_FALSE(channel.PlotChannel->Visible());
  EXPECT_FALSE(info->Annotation->Visible());
  EXPECT_FALSE(area->Limit->Visible());
  channel.Row->ActionViewHide->trigger();
  EXPECT_TRUE(info->Annotation->Visible());
  EXPECT_TRUE(area->Limit->Visible());

  // Emits the selector's signal as if the user had picked the entry with index 1.
  channel.Row->AdvOfficePenStyleSelectorChannel->activated(1);
  EXPECT_EQ(channel.PlotChannel->LineStyle(), kr::PlotLineStyle::Dot);

  // The distance between the two X values, 1 - 0.
  EXPECT_EQ(channel.GetXIncrement(), 1.0);
  channel.SendToDAC();
  // No box so far, so the single one found after clearing comes from the second call.
  EXPECT_TRUE(f.ui.boxes.empty());
  channel.Clear();
  channel.SendToDAC();
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "There is no data to send to the DAC!");
  EXPECT_EQ(f.ui.boxes[0].caption, "Send To DAC");
}

} // namespace
