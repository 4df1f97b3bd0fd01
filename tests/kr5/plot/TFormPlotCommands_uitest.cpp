/*
 * Runs the plot window's commands and checks what comes out of them: reimport entries, the
 * caption, clearing, copying and sending to the DAC. Commands are triggered as actions or called
 * with a menu entry as the sender. Results are read from session signals, recorded message boxes,
 * the clipboard and the channels' data. Some handlers connected here also answer the session,
 * which passes a pointer for them to fill.
 */
#include "kr5/channels/import/TImportSettings.h"
#include "kr5/core/Session.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

TEST(PlotCommands, ReimportEntriesFollowTheirChannelsImportFiles) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  const QList<QAction*> reimport = plot.Menu("PopupMenuReloadImported")->actions();
  // Entry 0 stands for the active channel and entry n for channel n; the indexes below rely on
  // that order.
  ASSERT_EQ(reimport.size(), 5);
  EXPECT_EQ(reimport[0]->text(), QStringLiteral("Active Channel"));
  EXPECT_EQ(reimport[2]->text(), QStringLiteral("Channel 2"));

  const QString present = QString::fromStdString(fixture.folder / "present.txt");
  QFile file(present);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One value a line, 0 to 99 over and over, gives the 1024 samples that channel 1 must hold after
  // the reimport.
  for (int i = 0; i < 1024; ++i)
    file.write(QByteArray::number(i % 100) + "\n");
  // Closing writes out what is still buffered, so the import, which opens the file by name, finds
  // all the lines.
  file.close();
  std::vector<std::pair<int, QString>> imported;
  QObject::connect(&fixture.session, &Session::importSettingsRequested,
                   [](TImportSettings* settings) { settings->SampleWidth = 12; });
  QObject::connect(&fixture.session, &Session::channelImportFileChosen,
                   [&](int, int channel, const QString& name) { imported.emplace_back(channel, name); });
  fixture.channel(1).Model.ImportFileName = present;
  // This file is never created, so channel 2 has a name without a file, while channel 3 is given
  // no name at all.
  fixture.channel(2).Model.ImportFileName = QString::fromStdString(fixture.folder / "gone.txt");
  // The file names were written straight into the models, so the plot is told of the change before
  // the entries are read.
  plot.Services().ChannelDataChanged(nullptr);
  EXPECT_TRUE(reimport[0]->isEnabled());
  EXPECT_TRUE(reimport[1]->isEnabled());
  EXPECT_FALSE(reimport[2]->isEnabled());
  EXPECT_FALSE(reimport[3]->isEnabled());
  EXPECT_TRUE(plot.Menu("PopupMenuReloadImported")->isEnabled());

  // Channel 1's entry reloads channel 1 whichever channel is active; the
  // active entry the active channel; a vanished file is reported.
  plot.Services().SetActiveChannel(&fixture.channel(2));
  plot.ActionReimportChannelDataExecute(reimport[1]);
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(imported[0], std::make_pair(1, present));
  EXPECT_EQ(fixture.channel(1).RawData.Y.size(), 1024u);
  // The import made channel 1 active; the active entry follows channel 2.
  plot.Services().SetActiveChannel(&fixture.channel(2));
  plot.ActionReimportChannelDataExecute(reimport[0]);
  EXPECT_EQ(imported.size(), 1u);
  ASSERT_EQ(fixture.ui.boxes.size(), 1u);
  EXPECT_EQ(fixture.ui.boxes[0].text, "Cannot find the ASCII data file " + fixture.channel(2).Model.ImportFileName);
  // No file at all: a beep and nothing else.
  plot.ActionReimportChannelDataExecute(reimport[3]);
  // Entry 3 is disabled in the menu, but the handler was called directly, so it has to cope with
  // an absent file name itself. Both counts stay at 1.
  EXPECT_EQ(fixture.ui.boxes.size(), 1u);
  EXPECT_EQ(imported.size(), 1u);
}

TEST(PlotCommands, CaptionNamesTheActiveChannel) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  EXPECT_EQ(plot.windowTitle(), plot.PlotName + ",  Active Channel: Channel 1");
  fixture.channel(2).Model.ChannelName = QStringLiteral("Clock input");
  plot.Services().SetActiveChannel(&fixture.channel(2));
  EXPECT_EQ(plot.windowTitle(), plot.PlotName + ",  Active Channel: Clock input (Channel 2)");
  fixture.channel(2).Model.ChannelName = QStringLiteral("Ref sine");
  // After the switch the caption carries the name with the channel's number in brackets; after
  // this notice it carries the new name alone, so the two expected texts differ in form.
  plot.Services().ChannelNamesChanged();
  EXPECT_EQ(plot.windowTitle(), plot.PlotName + ",  Active Channel: Ref sine");
}

TEST(PlotCommands, ClearAsksFirst) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  fixture.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  // No has to come first: the data must outlast that round, or the Yes round would have nothing to
  // clear.
  for (const auto& [answer, cleared] :
       {std::pair{int(UiServices::mbNo), false}, std::pair{int(UiServices::mbYes), true}}) {
    fixture.ui.answer = answer;
    plot.Action("ActionClearChannels")->trigger();
    EXPECT_EQ(fixture.ui.boxes.back().text, QStringLiteral("Clear data on all channels?"));
    EXPECT_EQ(plot.PlotPointCount == 0, cleared);
  }
}

TEST(PlotCommands, CopyPutsThePlotOnTheClipboardAsMetafileAndBitmap) {
  PlotFixture fixture(1);
  TFormPlot& plot = *fixture.plot;
  plot.Connect(1);
  plot.resize(600, 400);
  fixture.link.Send(SineCodes(1024, 11, 1000.0, 2048.0));
  ASSERT_TRUE(plot.Action("ActionCopyToClipboard")->isEnabled());
  // An empty clipboard to start with means that the formats found below come from this copy.
  QApplication::clipboard()->clear();
  plot.Action("ActionCopyToClipboard")->trigger();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->data(QStringLiteral("image/x-emf")).isEmpty());
  EXPECT_TRUE(data->hasImage());
}

TEST(PlotCommands, HardwareWithADACEnablesSendingOnceTheDACCanBeReached) {
  TPlotInfo info;
  FakeDataLink link;
  TPlotEnvironment environment;
  environment.DataLink = &link;
  Session session;
  int dacs = 0;
  // The handler writes the present value of dacs through the pointer, so setting the variable and
  // emitting hardwareChanged plays a device coming or going.
  QObject::connect(&session, &Session::dacDeviceCountRequested, [&](int* count) { *count = dacs; });
  std::vector<TFormPlotChannel*> sent;
  QObject::connect(&session, &Session::channelSendToDACRequested,
                   [&](TFormPlotChannel* channel) { sent.push_back(channel); });
  kr::test::RecordingUiServices ui;
  {
    // The window lives in a block of its own and is destroyed at the closing brace, while the
    // session lives on to send one more signal.
    std::unique_ptr<TFormPlot> plot(CreatePlotWindow(session, &info, 1, environment));
    EXPECT_FALSE(plot->Action("ActionSendToDAC")->isEnabled());
    dacs = 1;
    emit session.hardwareChanged();
    EXPECT_TRUE(plot->Action("ActionSendToDAC")->isEnabled());
    // Enabling is one-way here: with the count back at 0 the command stays enabled, and triggering
    // it still sends the active channel.
    dacs = 0;
    emit session.hardwareChanged();
    EXPECT_TRUE(plot->Action("ActionSendToDAC")->isEnabled());
    plot->Action("ActionSendToDAC")->trigger();
    EXPECT_EQ(sent, std::vector<TFormPlotChannel*>{plot->ActiveChannel});
  }
  // The window gone, the news of the hardware reaches nothing of it.
  dacs = 1;
  emit session.hardwareChanged();
  EXPECT_EQ(sent.size(), 1u);
}

} // namespace
