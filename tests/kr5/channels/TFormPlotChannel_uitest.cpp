/*
 * A plot is built through PlotFixture, and its channels are checked by what they put on the shared
 * plot surface, by their model's file names and by what they save to disk. The helpers group the
 * surface's limits and annotations by name, so that counts and layers can be compared with the
 * size of the channels' mark tables. Later tests destroy a channel or the whole plot and then look
 * at what is left on the surface, in the message boxes and in the channel folder.
 */
#include "tests/kr5/channels/PlotFixture.h"

#include "platform/plot/PlotSurface.h"

#include <QDialog>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <map>

namespace {

// Tally of the plot objects that share one name: the total, the number on each layer, and for
// annotations their texts in plot order.
struct ObjectCount {
  int count = 0;
  std::map<int, int> layers;
  QStringList texts;
};

// Limits or annotations of the plot, by name.
std::map<QString, ObjectCount> annotationsByName(const kr::PlotSurface& plot) {
  std::map<QString, ObjectCount> found;
  for (int i = 0; i < plot.AnnotationCount(); ++i) {
    const kr::PlotAnnotation* annotation = plot.Annotation(i);
    // operator[] creates a zeroed entry at the first sight of a name, so the increments need no
    // separate insert.
    ObjectCount& entry = found[annotation->Name()];
    ++entry.count;
    ++entry.layers[annotation->Layer()];
    entry.texts << annotation->Text();
  }
  return found;
}

std::map<QString, ObjectCount> limitsByName(const kr::PlotSurface& plot) {
  std::map<QString, ObjectCount> found;
  for (int i = 0; i < plot.LimitCount(); ++i) {
    ObjectCount& entry = found[plot.Limit(i)->Name()];
    ++entry.count;
    ++entry.layers[plot.Limit(i)->Layer()];
  }
  return found;
}

TEST(PlotChannel, NewTimeDomainPlotHasFourChannelsWithChannelOneActive) {
  PlotFixture f;
  ASSERT_EQ(f.plot->Channels.size(), 4u);
  for (int number = 1; number <= 4; ++number) {
    const TFormPlotChannel& channel = f.channel(number);
    SCOPED_TRACE(number);
    EXPECT_EQ(channel.ChannelIndex, number);
    EXPECT_EQ(channel.PlotChannel->Name(), QStringLiteral("Channel %1").arg(number));
    // Layers fall as the numbers rise: channel 1 is on 104 and channel 4 on 101.
    EXPECT_EQ(channel.PlotChannel->Layer(), 105 - number);
    EXPECT_EQ(channel.PlotChannel->Visible(), number == 1);
    EXPECT_EQ(channel.Active, number == 1);
    const QFont font = channel.Row->LabelName->font();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.italic(), number == 1);
    EXPECT_EQ(font.underline(), number == 1);
    EXPECT_EQ(channel.Row->LabelName->text(), QStringLiteral("Channel %1 (no samples)").arg(number));
    EXPECT_EQ(channel.Model.ChannelName, QStringLiteral("Channel %1").arg(number));
    // The control holds a zero-based index while the statistics hold a count, hence the 1 added.
    EXPECT_EQ(channel.FFTStatistics.HarmonicCount, f.plot->PlotContext.FFTControls->HarmonicCountIndex + 1);
  }
  EXPECT_EQ(f.plot->ActiveChannel, &f.channel(1));
}

TEST(PlotChannel, EachChannelAddsItsMarksReadoutsBandsAndNoiseLines) {
  PlotFixture f;
  const kr::PlotSurface& plot = *f.plot->Plot;
  const auto limits = limitsByName(plot);
  // Per channel: 4 tables of 17 harmonic lines on layer 96, 12 IMD lines on 97.
  EXPECT_EQ(limits.at("HarmonicLimitLine").count, 4 * 4 * 17);
  // 4 channels with 4 tables of 17 lines make 272. The layer count equals the total, so no
  // harmonic line sits on another layer.
  EXPECT_EQ(limits.at("HarmonicLimitLine").layers.at(96), 4 * 4 * 17);
  EXPECT_EQ(limits.at("IMDLimitLine").count, 4 * 12);
  EXPECT_EQ(limits.at("IMDLimitLine").layers.at(97), 4 * 12);
  // The lookup uses the spelling of AverageNoiseLimitName; at() throws for a name that is not on
  // the plot.
  EXPECT_EQ(limits.at("AverageNoiseLimmit").layers.at(107), 4);
  EXPECT_EQ(limits.at("NoiseFloorLimit").layers.at(107), 4);
  // The bands carry no name, so they are gathered under the empty key: 4 channels with 5 bands
  // make 20.
  EXPECT_EQ(limits.at("").layers.at(92), 4 * 5); // the ACPR bands
  for (int i = 0; i < plot.LimitCount(); ++i)
    EXPECT_FALSE(plot.Limit(i)->Visible());

  const auto annotations = annotationsByName(plot);
  const ObjectCount& harmonics = annotations.at("HarmonicsAnnotation");
  // The 272 labels split over three layers: 16 fundamentals, 16 SFDR lines and 240 harmonics.
  EXPECT_EQ(harmonics.count, 4 * 4 * 17);
  EXPECT_EQ(harmonics.layers.at(96), 4 * 4);                      // the fundamentals
  EXPECT_EQ(harmonics.layers.at(112), 4 * 4);                     // the SFDR lines
  EXPECT_EQ(harmonics.layers.at(100), 4 * 4 * 15);                // the harmonics
  EXPECT_EQ(annotations.at("IMDAnnotation").count, 4 * (12 + 1)); // labels and the hover read-out
  EXPECT_EQ(annotations.at("IMDAnnotation").layers.at(111), 4);
  EXPECT_EQ(annotations.at("HarmonicAnnotation").layers.at(110), 4);

  // First texts of channel 1's tables, tone 1 and tone 2.
  const TFormPlotChannel& channel = f.channel(1);
  // Tables 0 and 2 belong to tone 1, tables 1 and 3 to tone 2. Entry 0 is the fundamental, entry n
  // from 1 to 15 is harmonic n + 1, so entry 15 reads H16, and entry 16 is the SFDR line.
  struct Case {
    int table, entry;
    const char* text;
  };
  for (const Case& c :
       {Case{0, 0, " F "}, Case{2, 0, " F "}, Case{0, 1, " H2 "}, Case{2, 15, " H16 "}, Case{0, 16, " SFDR "},
        Case{1, 0, " F2 "}, Case{3, 1, " H2_2 "}, Case{1, 15, " H2_16 "}, Case{3, 16, " SFDR 2 "}}) {
    const kr::PlotAnnotation* label = channel.HarmonicMarks.Marks[c.table][c.entry].Annotation;
    EXPECT_EQ(label->Text(), QString::fromUtf8(c.text)) << c.table << "/" << c.entry;
    EXPECT_FALSE(label->Visible());
    EXPECT_EQ(label->Reference(), kr::PlotReference::XChannelYDataView);
    EXPECT_EQ(label->Y(), 98.5);
  }
  // The engine's results name their marks by index in the overlays' tables:
  // peak tone 1 is table 0, integrated tone 2 table 3.
  const TFFTStatistics& results = channel.FFTStatistics;
  EXPECT_EQ(results.PeakHarmonics[5].MarkerIndex, 5);
  EXPECT_NE(channel.HarmonicMarks.Marks[0][results.PeakHarmonics[5].MarkerIndex].Limit, nullptr);
  EXPECT_EQ(results.IntegratedHarmonics2[16].MarkerIndex, 16);
  EXPECT_NE(channel.HarmonicMarks.Marks[3][results.IntegratedHarmonics2[16].MarkerIndex].Annotation, nullptr);
  EXPECT_EQ(results.IntegratedIMD.Order3[3].MarkerIndex, 3);
  EXPECT_NE(channel.IMDMarks.Marks3[1][results.IntegratedIMD.Order3[3].MarkerIndex].Limit, nullptr);
}

TEST(PlotChannel, FileNamesFollowDataTypeAndExistingChannelFiles) {
  {
    // The first argument is the plot type, checked below as 3; the second is the data type, where
    // 1 selects the histogram file endings.
    PlotFixture histogram(3, 1);
    EXPECT_EQ(histogram.channel(1).Model.FileSuffix, "_1.Hardware_Histogram_Data");
    EXPECT_EQ(histogram.channel(1).Model.ExportName, "Channel1Export.Hardware_Histogram_Exported_Data");
    EXPECT_EQ(histogram.plot->PlotType, 3);
  }
  {
    PlotFixture empty;
    EXPECT_EQ(empty.channel(1).Model.FileSuffix, "_1.Time_Domain_Data");
    EXPECT_EQ(empty.channel(1).Model.ExportName, "Channel1Export.Time_Domain_Exported_Data");
    // The first number counts files and the second is the channel. With no files of channel 2
    // present, counting starts at 1.
    EXPECT_EQ(empty.channel(2).Model.ChannelFileName, "Channel_File_1_2.Time_Domain_Data");
  }
  kr::test::TempFolder folder;
  // File number 3 of channel 2 makes the next one 4: the free numbers 1 and 2 are not filled. The
  // file must be there before the fixture is built on this folder.
  QFile existing(QString::fromStdString(folder / "Channel_File_3_2.Time_Domain_Data"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  PlotFixture numbered(1, 0, QString::fromStdString(folder.path()) + "/");
  EXPECT_EQ(numbered.channel(2).Model.ChannelFileName, "Channel_File_4_2.Time_Domain_Data");
  // Other channels' files do not count.
  EXPECT_EQ(numbered.channel(1).Model.ChannelFileName, "Channel_File_1_1.Time_Domain_Data");
}

TEST(PlotChannel, DestroyingAChannelRemovesOnlyItsOwnHoverReadouts) {
  PlotFixture f;
  kr::PlotSurface& plot = *f.plot->Plot;
  // Handles are kept instead of object pointers, because they can still be looked up on the
  // surface after the objects are gone.
  const kr::PlotHandle otherHarmonic = f.channel(3).HarmonicHover.Annotation()->Handle();
  const kr::PlotHandle otherIMD = f.channel(3).IMDHover.Annotation()->Handle();
  const kr::PlotHandle ownHarmonic = f.channel(2).HarmonicHover.Annotation()->Handle();
  const kr::PlotHandle ownTrace = f.channel(2).PlotChannel->Handle();
  const int before = plot.AnnotationCount();
  delete f.plot->Channels[1];
  // The slot would otherwise keep a dangling pointer for whatever walks Channels later, including
  // the plot's own teardown.
  f.plot->Channels[1] = nullptr;
  // Just the two hover read-outs leave the annotation count. The channel's 68 harmonic labels and
  // 12 IMD labels stay on the surface.
  EXPECT_EQ(plot.AnnotationCount(), before - 2);
  EXPECT_EQ(plot.IndexOfAnnotation(ownHarmonic), -1);
  EXPECT_EQ(plot.IndexOfTrace(ownTrace), -1);
  EXPECT_GE(plot.IndexOfAnnotation(otherHarmonic), 0);
  EXPECT_GE(plot.IndexOfAnnotation(otherIMD), 0);
  EXPECT_EQ(plot.TraceCount(), 3);
}

TEST(PlotChannel, ClosingAskesToSaveOnlyAChangedChannelThatCameFromAFile) {
  // Both flags must be set for the question to appear, and the file is written only after a Yes.
  // The last two cases clear one flag each and answer Yes, so a file written without asking would
  // show up.
  struct Case {
    bool loadedFromFile, modified;
    int answer;
    bool asked, written;
  };
  for (const Case& c :
       {Case{true, true, UiServices::mbYes, true, true}, Case{true, true, UiServices::mbNo, true, false},
        Case{false, true, UiServices::mbYes, false, false}, Case{true, false, UiServices::mbYes, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.loadedFromFile << c.modified << c.answer);
    auto f = std::make_unique<PlotFixture>();
    // The save goes through the information editor, which the user accepts.
    struct AcceptingUi : kr::test::RecordingUiServices {
      // Accepts the editor at once without showing it; a real modal dialog would block the test.
      int ShowModal(QDialog&) override { return QDialog::Accepted; }
    } ui;
    TFormPlotChannel& channel = f->channel(2);
    channel.RawData.X = {0.0, 1.0};
    channel.RawData.Y = {-5.0, 512.0};
    channel.SetChannelName("Loaded");
    channel.Model.LoadedFromFile = c.loadedFromFile;
    channel.Model.Modified = c.modified;
    ui.answer = c.answer;
    // The name is put together now because the channel no longer exists after the reset, which is
    // the closing under test.
    const QString file = f->environment.ChannelPath + channel.Model.ChannelFileName;
    f->plot.reset();
    // Counts by the full text, including the channel name set above, so other message boxes do not
    // disturb the result.
    const auto asked = std::count_if(ui.boxes.begin(), ui.boxes.end(), [](const auto& box) {
      return box.text == "You have not saved the changes you have made to\nthis channel (Loaded).\n\nWould you "
                         "like to?";
    });
    EXPECT_EQ(asked, c.asked ? 1 : 0);
    QFile written(file);
    EXPECT_EQ(written.exists(), c.written);
    if (c.written) {
      ASSERT_TRUE(written.open(QIODevice::ReadOnly));
      const QByteArray text = written.readAll();
      EXPECT_TRUE(text.startsWith("//\r\n// Kestrion Channel data file, please do not hand-edit.\r\n//\r\n"
                                  "// Channel Name\r\nLoaded\r\n"));
      // Samples are written one per line as X, Y with two decimals and CR LF: 1.0 and 512.0 become
      // "1.00, 512.00".
      EXPECT_TRUE(text.endsWith("// Channel Data\r\n0.00, -5.00\r\n1.00, 512.00\r\n"));
    }
  }
}

TEST(PlotChannel, SaveKeepsTheOldFileAsBackupAndReportsAFailure) {
  PlotFixture f;
  TFormPlotChannel& channel = f.channel(1);
  // One sample, X = 0 and Y = 7. The Y value tells the two saves apart: 7 must end up in the
  // backup once 8 has been saved.
  channel.RawData = {{0.0}, {7.0}};
  const QString file = f.environment.ChannelPath + "Saved.Time_Domain_Data";
  ASSERT_TRUE(channel.Save(file));
  channel.RawData = {{0.0}, {8.0}};
  channel.Model.Modified = true;
  ASSERT_TRUE(channel.Save(file));
  EXPECT_FALSE(channel.Model.Modified);
  QFile backup(file + ".Backup");
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_TRUE(backup.readAll().endsWith("0.00, 7.00\r\n"));

  // Set again because the successful save cleared it. A failed save must leave it set, or the
  // unsaved change would no longer be known.
  channel.Model.Modified = true;
  EXPECT_FALSE(channel.Save(f.environment.ChannelPath + "missing/folder/File.Time_Domain_Data"));
  EXPECT_TRUE(channel.Model.Modified);
  // back() on an empty list is undefined, so the test stops here if no box was recorded.
  ASSERT_FALSE(f.ui.boxes.empty());
  EXPECT_TRUE(f.ui.boxes.back().text.startsWith("Can't save channel file"));
}

} // namespace
