/*
 * Saves and loads plots, converts annotations and exports images with real windows and files in
 * the fixtures' folders. A second fixture pointed at the first one's channel folder plays a fresh
 * start, so what it shows came from disk. Dialogs go to AnsweringUi, whose handler fills the
 * dialog's widgets and returns its result. A case builds that service after its fixture and sets
 * the handler before triggering the command that opens the dialog.
 */
#include "kr5/core/AnnotationInfo.h"
#include "kr5/plot/PlotDataFile.h"
#include "kr5/plot/TFormAnnotationEdit.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "kr5/plot/tools/PlotAnnotationTool.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"
#include "tests/kr5/channels/PlotFixture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestFiles.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QSlider>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Answers each modal dialog with the test's handler.
class AnsweringUi : public kr::test::RecordingUiServices {
public:
  // Without a handler the dialog counts as cancelled. The test comes first because calling an
  // empty std::function throws.
  int ShowModal(QDialog& dialog) override { return answer ? answer(dialog) : QDialog::Rejected; }
  std::function<int(QDialog&)> answer;
};

// Gives the first annotation whose name starts with "Annotation ", passing over entries under
// other names, or null if there is none. Callers assert on the result before they use it.
kr::PlotAnnotation* userAnnotation(const TFormPlot& plot) {
  for (const AnnotationInfo* info : plot.Annotations)
    if (info->Annotation->Name().startsWith(QStringLiteral("Annotation ")))
      return info->Annotation;
  return nullptr;
}

// Adds an annotation with the text tied to the association entry.
void addAnnotation(TFormPlot& plot, AnsweringUi& ui, const QString& text, int association) {
  // The handler holds the parameters by reference and stays in ui after this function returns, so
  // it is good for the trigger below alone. Set a new handler before another dialog opens.
  ui.answer = [&](QDialog& dialog) {
    // Casting to a reference throws if the command opens some other dialog, so a wrong dialog
    // fails the case at once.
    auto& editor = dynamic_cast<TFormAnnotationEdit&>(dialog);
    editor.Memo->setPlainText(text);
    editor.AdvOfficeComboBoxAssociation->setCurrentIndex(association);
    return int(QDialog::Accepted);
  };
  plot.Action("ActionAnnotationAdd")->trigger();
}

TEST(PlotFile, SavedPlotComesBackWithChannelsAnnotationsAndSettings) {
  PlotFixture saved(1);
  AnsweringUi ui;
  saved.plot->Connect(1);
  saved.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  saved.plot->PlotName = QStringLiteral("MyPlot");
  addAnnotation(*saved.plot, ui, QStringLiteral("first\nsecond"), 0);
  saved.plot->Appearance().Grids->VrSliderAxis->setValue(100);
  const QString path = saved.environment.PlotPath + QStringLiteral("MyPlot.Plot_Data");
  ASSERT_TRUE(saved.plot->Save(path));
  EXPECT_FALSE(saved.plot->PlotModified);

  // The third argument points the new fixture at the first one's channel folder, where the channel
  // files named in the plot file lie.
  PlotFixture loaded(1, 0, saved.environment.ChannelPath);
  ASSERT_TRUE(loaded.plot->Load(path));
  EXPECT_EQ(loaded.plot->PlotName, QStringLiteral("MyPlot"));
  EXPECT_EQ(loaded.channel(1).RawData.Y, saved.channel(1).RawData.Y);
  EXPECT_EQ(loaded.plot->Appearance().Grids->VrSliderAxis->value(), 100);
  const kr::PlotAnnotation* annotation = userAnnotation(*loaded.plot);
  ASSERT_NE(annotation, nullptr);
  // The line feed typed into the editor is held as a carriage return, so the text does not come
  // back letter for letter.
  EXPECT_EQ(annotation->Text(), QStringLiteral("first\rsecond"));
  EXPECT_EQ(annotation->Layer(), 121);
  EXPECT_TRUE(loaded.plot->LoadedFromFile);
  // Loading sets the name, the data and the sliders, yet none of that may count as a change by the
  // user.
  EXPECT_FALSE(loaded.plot->PlotModified);
}

// A plot file names its channel files: a FIFO among them hung the program
// and a link to /dev/zero ended it.
TEST(PlotFile, ChannelFilesThatAreNoRegularFilesAreRefusedAndTheRestLoads) {
  PlotFixture fixture(1);
  TFormPlotChannel& source = fixture.channel(1);
  source.RawData = {{0, 1}, {5, 6}};
  const QString folder = fixture.environment.ChannelPath;
  ASSERT_TRUE(source.Save(folder + "Good.Time_Domain_Data"));
  const kr::test::Fifo fifo((folder + "Fifo.Time_Domain_Data").toStdString());
  ASSERT_TRUE(fifo.made());
  std::filesystem::create_symlink("/dev/zero", (folder + "Zero.Time_Domain_Data").toStdString());
  PlotFileContent content;
  // The good file stands last, so its data can arrive only if the two refusals before it did not
  // end the loading.
  content.ChannelFiles = {"Fifo.Time_Domain_Data", "Zero.Time_Domain_Data", "Good.Time_Domain_Data"};
  const QString path = folder + "Hostile.Plot_Data";
  ASSERT_TRUE(kr::test::writeFile(path, QByteArray::fromStdString(WritePlotDataFile(content))));

  PlotFixture loaded(1, 0, folder);
  ASSERT_TRUE(loaded.plot->Load(path));
  EXPECT_EQ(loaded.channel(1).RawData.Y, (std::vector<double>{5, 6}));
  // Each refused file is reported in a box of its own, hence two.
  ASSERT_EQ(loaded.ui.boxes.size(), 2u);
  EXPECT_TRUE(loaded.ui.boxes[0].text.contains("not a regular file")) << loaded.ui.boxes[0].text.toStdString();
}

TEST(PlotFile, SavingOverAPlotKeepsTheOldOneAndAFailedSaveStaysModified) {
  PlotFixture fixture(1);
  AnsweringUi ui;
  const QString path = fixture.environment.PlotPath + QStringLiteral("MyPlot.Plot_Data");
  fixture.plot->PlotName = QStringLiteral("First");
  ASSERT_TRUE(fixture.plot->Save(path));
  fixture.plot->PlotName = QStringLiteral("Second");
  ASSERT_TRUE(fixture.plot->Save(path));
  QFile backup(fixture.environment.PlotPath + QStringLiteral("MyPlot.Backup.Plot_Data"));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  // The line breaks on both sides make this match a whole line, so the backup must hold the first
  // save's name and not just a text that contains it.
  EXPECT_TRUE(backup.readAll().contains("\r\nFirst\r\n"));

  fixture.plot->PlotModified = true;
  // The folder is absent, so the save fails with one box. The modified mark must survive, or the
  // changes would pass for saved.
  EXPECT_FALSE(fixture.plot->Save(fixture.environment.PlotPath + QStringLiteral("missing/P.Plot_Data")));
  EXPECT_TRUE(fixture.plot->PlotModified);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST(PlotAnnotations, PlotAndChannelAnnotationsAndTheirConversion) {
  PlotFixture fixture(1);
  AnsweringUi ui;
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  addAnnotation(plot, ui, QStringLiteral("note"), 0);
  kr::PlotAnnotation* note = userAnnotation(plot);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->X(), 50.0);
  EXPECT_EQ(note->Layer(), 121);

  // These ranges make the conversion easy to follow. A plot annotation stands at percentages of
  // the view, a channel one at axis values: 25 percent of 0 to 1000 is 250, and 75 percent up from
  // -2048 over 4096 is 1024.
  plot.Plot->XAxis().SetMinSpan(0.0, 1000.0);
  plot.Plot->YAxis().SetMinSpan(-2048.0, 4096.0);
  note->SetPosition(25.0, 75.0);
  // The edit command works on the annotation selected last, kept as an index; no click selects one
  // here, so it is set by hand.
  plot.UserAnnotations().LastSelectedAnnotation = plot.Plot->IndexOfAnnotation(note->Handle());
  const auto editTo = [&](int association, int result) {
    ui.answer = [&, association, result](QDialog& dialog) {
      dynamic_cast<TFormAnnotationEdit&>(dialog).AdvOfficeComboBoxAssociation->setCurrentIndex(association);
      return result;
    };
    plot.Action("ActionAnnotationEdit")->trigger();
  };
  // The handler changes the association and then cancels, so the note must keep its percentages.
  editTo(1, QDialog::Rejected);
  EXPECT_EQ(note->X(), 25.0);
  editTo(1, QDialog::Accepted);
  EXPECT_DOUBLE_EQ(note->X(), 250.0);
  EXPECT_DOUBLE_EQ(note->Y(), 1024.0);
  EXPECT_EQ(note->PenColor(), fixture.channel(1).PlotChannel->Color());
  // The way back undoes the sum: 250 of 1000 is 25 percent, and 1024 + 2048 = 3072 of 4096 is 75
  // percent.
  editTo(0, QDialog::Accepted);
  EXPECT_DOUBLE_EQ(note->X(), 25.0);
  EXPECT_DOUBLE_EQ(note->Y(), 75.0);

  addAnnotation(plot, ui, QStringLiteral("tied"), 1);
  const AnnotationInfo* tied = plot.Annotations.back();
  EXPECT_EQ(tied->Channel, &fixture.channel(1));
  EXPECT_EQ(tied->Annotation->Layer(), 120);
  // A new channel annotation starts in the middle of the view too, but in axis values: half of 0
  // to 1000.
  EXPECT_DOUBLE_EQ(tied->Annotation->X(), 500.0);
}

TEST(PlotImages, ExportsProposeTheLastNameAndFolderAndReadBack) {
  PlotFixture fixture(1);
  AnsweringUi ui;
  TFormPlot& plot = *fixture.plot;
  plot.resize(400, 300);
  // The image commands wait for data.
  plot.Connect(1);
  fixture.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  plot.PlotName = QStringLiteral("Test");
  plot.Environment.ImagePath = fixture.environment.PlotPath;
  const QString other = QString::fromStdString(fixture.folder / "other/");
  QDir().mkpath(other);
  QStringList proposed;
  QString target;
  ui.answer = [&](QDialog& dialog) {
    auto& files = dynamic_cast<QFileDialog&>(dialog);
    // The proposal is noted before selectFile, which replaces the selection that selectedFiles
    // reports.
    proposed << files.selectedFiles().value(0);
    files.selectFile(target);
    return int(QDialog::Accepted);
  };
  target = other + QStringLiteral("Shot.png");
  plot.Action("ActionSaveImagePNG")->trigger();
  target = other + QStringLiteral("Shot.jpg");
  plot.Action("ActionSaveImageJPG")->trigger();
  target = other + QStringLiteral("Shot.bmp");
  plot.Action("ActionSaveImageBitmap")->trigger();
  target = other + QStringLiteral("Shot.emf");
  plot.Action("ActionSaveImageEMF")->trigger();
  ASSERT_EQ(proposed.size(), 4);
  // With no export made yet, the proposal is built from the plot's name and the image folder set
  // above.
  EXPECT_EQ(QFileInfo(proposed[0]).fileName(), QStringLiteral("Test.png"));
  EXPECT_EQ(QFileInfo(proposed[0]).absolutePath(), QFileInfo(fixture.environment.PlotPath).absolutePath());
  // The PNG went to Shot.png in the other folder, so the JPG dialog proposes that folder and base
  // name with its own extension.
  EXPECT_EQ(QFileInfo(proposed[1]).absoluteFilePath(),
            QFileInfo(other + QStringLiteral("Shot.jpg")).absoluteFilePath());
  // These three are decoded again to prove that they hold an image; the metafile is checked for
  // content by its size alone.
  for (const char* name : {"Shot.png", "Shot.jpg", "Shot.bmp"})
    EXPECT_FALSE(QImageReader(other + QString::fromLatin1(name)).read().isNull()) << name;
  EXPECT_GT(QFileInfo(other + QStringLiteral("Shot.emf")).size(), 0);
}

} // namespace
