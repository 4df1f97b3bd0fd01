/*
 * Drives the main window's plots, acquisition, signal sources, routing, import and quick keys with
 * a fake board library. Each test opens a window through the fixture, with or without a board, and
 * triggers actions, keys or clicks as a user would. Sample blocks travel from the capture or the
 * generators through Data->DataLink into a channel of the destination plot, where the tests read
 * RawData. Data is shared by the window, its panels and the tests, so the window is always
 * released before the base fixture takes its data down. Work that finishes through events is
 * awaited with runUntil.
 */
#include "kr5/shell/forms/TFormMain.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/import/TFormImportASCIIData.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/TSetDockSiteState.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/TFormOpenPlotDialog.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/routing/TFormRoutingPanel.h"
#include "kr5/routing/TFormRoutingUnit.h"
#include "kr5/routing/TFormSignalControlPanel.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/MainAcquisition.h"
#include "kr5/shell/forms/MainPlots.h"
#include "kr5/shell/forms/TDockingSite.h"
#include "kr5/shell/forms/TToolPanel.h"
#include "kr5/shell/forms/TToolPanelStrip.h"
#include "kr5/shell/panels/TFormSigSrcPanel.h"
#include "kr5/siggen/TFormSigGenPanel.h"
#include "kr5/siggen/TFormSigGenUnit.h"
#include "platform/plot/PlotTrace.h"
#include "tests/support/FakeBoardSet.h"
#include "tests/support/HardwareBench.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/RunUntil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace {

// The board manager on the fake library: with board, one ADC DUT whose
// capture fills each block with one tone of 31 periods in offset binary.
// With dac, the board carries a DAC DUT beside its ADC DUT.
struct FakeBoardHardware final : TMainHardware {
  FakeBoardHardware(FakeBoardLibrary& library, bool board, bool dac = false)
      : library(library), board(board), dac(dac) {}
  // The boards and the capture function are in place before THardware is made on the library's
  // table, so it meets them from its first call on. Without a board the capture function is still
  // set, but no board is described.
  void Scan(Session& session, const THardwareHost& host) override {
    if (board) {
      FakeBoard described = adcBoard();
      if (dac) {
        FakeDUT converter;
        converter.Name = "KR9739";
        // Marks the second DUT as a DAC; it is what makes DACDeviceCount 1 in the test of Send To
        // DAC.
        converter.ADC = false;
        converter.DacConfigs = {{"DAC A"}};
        described.DUTs.push_back(converter);
      }
      // Kept in a member so that the described boards last as long as this object and not just for
      // the scan.
      boards = std::make_unique<FakeBoardSet>(library, std::vector<FakeBoard>{described});
    }
    // The codes swing 6000 around 8192, from 2192 to 14192, so they stay positive. A whole number
    // of periods in each block puts the tone exactly on bin 31, whatever the length. The capture
    // reports itself done on its first call.
    library.On<&KrBoardApi::KrBoardReadCaptureData>(
        [](KrHandle, KrHandle, std::uint32_t* samples, KrWord length, std::uint32_t* done) -> KrBool {
          for (KrWord i = 0; i < length; ++i)
            samples[i] = static_cast<std::uint32_t>(
                std::lround(8192.0 + 6000.0 * std::sin(2.0 * std::numbers::pi * 31.0 * i / length)));
          *done = 1;
          return 1;
        });
    Data->Hardware = new THardware(library.Table(), session, host);
    Data->Hardware->ReadThreadPause = std::chrono::milliseconds(1);
  }
  FakeBoardLibrary& library;
  bool board;
  bool dac;
  std::unique_ptr<FakeBoardSet> boards;
};

class MainWindowPlots : public kr::test::ProgramFixture {
protected:
  // The window has to go first, as it still uses the program data and the fake library.
  void TearDown() override {
    window.reset();
    kr::test::ProgramFixture::TearDown();
  }
  // The new window is built before the assignment releases an old one. A test that opens a second
  // window therefore resets the first itself, or both would work on the same Data for a while.
  TFormMain& open(bool board = true, bool dac = false) {
    window = std::make_unique<TFormMain>(nullptr, std::make_unique<FakeBoardHardware>(library, board, dac));
    return *window;
  }
  static bool runUntil(const std::function<bool()>& done) { return kr::test::runUntil(done); }
  std::unique_ptr<TFormMain> window;
};

TEST_F(MainWindowPlots, TheFirstPlotIsDockedListedAndTheDestination) {
  TFormMain& w = open();
  ASSERT_EQ(Data->PlotList.size(), 1u);
  TPlotInfo* first = Data->PlotList[0];
  ASSERT_NE(first->Plot, nullptr);
  EXPECT_EQ(first->ChannelCount, 4);
  QDockWidget* dock = w.Plots().DockOf(first);
  ASSERT_NE(dock, nullptr);
  EXPECT_EQ(dock->parent(), w.aqDockingSite);
  EXPECT_EQ(dock->widget(), first->Plot);
  EXPECT_EQ(dock->objectName(), first->Plot->DockingKey());
  EXPECT_EQ(w.Plots().GetActivePlot(), first);
  // Type 1 is the time domain; the FFT action changes it to 2.
  EXPECT_EQ(first->Plot->PlotType, 1);
  // The capture panel stands in the signal source panel and has made the
  // hardware the source, so both acquire actions are offered.
  EXPECT_EQ(w.AdvToolPanelSignalSource->Content(), static_cast<QWidget*>(Data->SigSrcPanel));
  EXPECT_EQ(Data->DataLink->DataSource, ssADC);
  EXPECT_TRUE(w.Commands().action("Acquire")->isEnabled());
  EXPECT_TRUE(w.Commands().action("ContinuousAcquisition")->isEnabled());
  // Averaging has nothing to average in a time-domain plot.
  EXPECT_FALSE(w.Commands().action("FFTAverage")->isEnabled());
}

// What the capture panel asks of the window: the title names the chosen
// hardware or its absence, a new acquisition size clears the active plot, and
// a scan brings the Signal Sources panel out.
TEST_F(MainWindowPlots, TheCapturePanelsRequestsReachTheWindow) {
  {
    // A window without a board shows the other title. It is released at once so that the next one
    // starts alone.
    TFormMain& w = open(false);
    EXPECT_TRUE(w.windowTitle().endsWith("  [No Hardware Connected]")) << w.windowTitle().toStdString();
    window.reset();
  }
  TFormMain& w = open();
  // The hardware's name reaches the title only after events have run, so the test waits for it.
  EXPECT_TRUE(runUntil([&] { return w.windowTitle().endsWith(" Selected]"); })) << w.windowTitle().toStdString();
  EXPECT_TRUE(w.windowTitle().startsWith(w.CaptionText));

  TFormPlot& plot = *Data->PlotList[0]->Plot;
  QComboBox* sizes = Data->ADCPanel->AdvOfficeComboBoxAcquisitionSize;
  ASSERT_TRUE(runUntil([&] { return sizes->currentIndex() >= 0; }));
  ASSERT_GT(sizes->count(), 1);
  w.Commands().action("Acquire")->trigger();
  ASSERT_FALSE(plot.Channels[0]->RawData.Y.empty());
  // Takes the next size and wraps at the end: with five sizes, index 4 leads to 0. The count above
  // 1 makes sure that this is a different size.
  const int other = (sizes->currentIndex() + 1) % sizes->count();
  sizes->setCurrentIndex(other);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it itself.
  emit sizes->activated(other);
  EXPECT_TRUE(plot.Channels[0]->RawData.Y.empty());

  // Closed first, so that an open Signal Sources panel can only come from the scan.
  w.AdvToolPanelTabControls->ClosePanel();
  Data->ADCPanel->ActionScanHardwareExecute();
  EXPECT_EQ(w.AdvToolPanelTabControls->OpenedPanel(), w.AdvToolPanelSignalSource);
}

// Send To DAC is offered once the board manager has found a DAC DUT, and
// it reaches the active channel, which sends samples only when it has them.
TEST_F(MainWindowPlots, SendToDACIsOfferedWithABoardThatCarriesADACAndReachesTheActiveChannel) {
  struct Case {
    const char* what;
    bool board;
    bool dac;
  };
  const Case cases[] = {{"no board", false, false}, {"an ADC only", true, false}, {"an ADC and a DAC", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFormMain& w = open(c.board, c.dac);
    ASSERT_TRUE(runUntil([&] { return Data->Hardware != nullptr; }));
    EXPECT_EQ(Data->Hardware->DACDeviceCount, c.dac ? 1 : 0);
    // Adds a second plot, so the loop covers both the window's first plot and one made on command.
    w.Commands().action("NewTimeDomain")->trigger();
    for (TPlotInfo* info : Data->PlotList) {
      QAction* send = info->Plot->Action("ActionSendToDAC");
      emit Data->AppSession->hardwareChanged();
      EXPECT_EQ(send->isEnabled(), c.dac);
      // The messages add up over all cases and plots, so each trigger is measured against the
      // count just before it. A disabled action ignores the trigger and adds none; an enabled one
      // finds an empty channel and adds exactly one.
      const std::size_t before = ui.boxes.size();
      send->trigger();
      if (c.dac) {
        ASSERT_EQ(ui.boxes.size(), before + 1);
        EXPECT_EQ(ui.boxes.back().text, "There is no data to send to the DAC!");
        EXPECT_EQ(ui.boxes.back().caption, "Send To DAC");
      } else {
        EXPECT_EQ(ui.boxes.size(), before);
      }
    }
    window.reset();
  }
}

TEST_F(MainWindowPlots, APlotLeavesItsDockOnlyWithCtrlButAPlainClickOnItsCaptionActivatesIt) {
  TFormMain& w = open();
  w.Commands().action("NewTimeDomain")->trigger();
  TPlotInfo* first = Data->PlotList[0];
  QDockWidget* dock = w.Plots().DockOf(first);
  // The newer plot is active at first, so the click on the first plot's caption has something to
  // change.
  ASSERT_EQ(w.Plots().GetActivePlot(), Data->PlotList[1]);
  // The middle of the dock, six pixels below its top edge, lies on its title bar.
  const QPoint caption(dock->width() / 2, 6);
  QTest::mousePress(dock, Qt::LeftButton, Qt::NoModifier, caption);
  QTest::mouseRelease(dock, Qt::LeftButton, Qt::NoModifier, caption);
  EXPECT_EQ(w.Plots().GetActivePlot(), first);
  // Qt floats a docked window on a double click by itself. Here that must have no effect until
  // Ctrl is held.
  QTest::mouseDClick(dock, Qt::LeftButton, Qt::NoModifier, caption);
  EXPECT_FALSE(dock->isFloating());
  QTest::mouseDClick(dock, Qt::LeftButton, Qt::ControlModifier, caption);
  EXPECT_TRUE(dock->isFloating());
}

TEST_F(MainWindowPlots, NewPlotsAppendInOrderAndTheActivePlotAloneTakesTheBlocks) {
  TFormMain& w = open();
  w.Commands().action("NewTimeDomain")->trigger();
  w.Commands().action("NewTimeDomain")->trigger();
  ASSERT_EQ(Data->PlotList.size(), 3u);
  TPlotInfo* second = Data->PlotList[1];
  TPlotInfo* third = Data->PlotList[2];
  for (TPlotInfo* info : Data->PlotList)
    EXPECT_EQ(w.Plots().DockOf(info)->parent(), w.aqDockingSite);
  // The newest plot is the active one; activating another moves the data.
  EXPECT_EQ(w.Plots().GetActivePlot(), third);
  w.Plots().ActivateDock(w.Plots().DockOf(second));
  EXPECT_EQ(w.Plots().GetActivePlot(), second);
  // The block goes straight into the data link, without the hardware, between a start and a stop
  // command. Only the active plot may hold its 256 samples afterwards; the others must still have
  // none.
  const std::vector<double> block(256, 100.0);
  Data->DataLink->SLGenericReal.SendStartCommand(1e6);
  Data->DataLink->SLGenericReal.SendData(kr::RealBuffer(block));
  Data->DataLink->SLGenericReal.SendStopCommand();
  for (TPlotInfo* info : Data->PlotList)
    EXPECT_EQ(info->Plot->Channels[0]->RawData.Y.size(), info == second ? block.size() : 0u);
}

TEST_F(MainWindowPlots, ClosingPlotsForgetsThemAndTheLastOneTakesTheAcquireActions) {
  TFormMain& w = open();
  w.Commands().action("NewTimeDomain")->trigger();
  ASSERT_EQ(Data->PlotList.size(), 2u);
  TPlotInfo* first = Data->PlotList[0];
  TPlotInfo* second = Data->PlotList[1];
  // By the dock's close button and by the plot's own close action.
  QPointer<QDockWidget> firstDock = w.Plots().DockOf(first);
  // A QPointer becomes null when its object is deleted, which tells a destroyed dock or plot from
  // one that is merely hidden.
  QPointer<TFormPlot> firstPlot = first->Plot;
  firstDock->close();
  // Closing is completed by events, so the list shrinks a moment after the call.
  ASSERT_TRUE(runUntil([&] { return Data->PlotList.size() == 1; }));
  EXPECT_EQ(Data->PlotList[0], second);
  EXPECT_TRUE(firstDock.isNull());
  EXPECT_TRUE(firstPlot.isNull());
  EXPECT_EQ(w.Plots().DockOf(first), nullptr);
  EXPECT_TRUE(w.Commands().action("Acquire")->isEnabled());

  // The last plot goes by its own action, the second way to close one. With no destination left,
  // both acquire actions must be withdrawn.
  second->Plot->Action("ActionClosePlot")->trigger();
  ASSERT_TRUE(runUntil([&] { return Data->PlotList.empty(); }));
  EXPECT_EQ(w.Plots().GetActivePlot(), nullptr);
  EXPECT_FALSE(w.Commands().action("Acquire")->isEnabled());
  EXPECT_FALSE(w.Commands().action("ContinuousAcquisition")->isEnabled());
  EXPECT_FALSE(logText().contains("Couldn't find plot in PlotList"));

  // A plot window freed by someone else still leaves the list.
  w.Commands().action("NewTimeDomain")->trigger();
  ASSERT_EQ(Data->PlotList.size(), 1u);
  delete Data->PlotList[0]->Plot;
  // No events are run in between: the entry has to leave the list during the delete itself, or it
  // would be left with a pointer to a freed window.
  EXPECT_TRUE(Data->PlotList.empty());
  EXPECT_FALSE(logText().contains("Couldn't find plot in PlotList"));
}

TEST_F(MainWindowPlots, AcquireSendsOneCapturedBlockIntoChannelOneOfTheFFTPlot) {
  TFormMain& w = open();
  TFormPlot& plot = *Data->PlotList[0]->Plot;
  // The capture panel chooses its channel and size a moment after the start,
  // and the choice clears the active plot back to the time domain.
  QComboBox& sizes = *Data->ADCPanel->AdvOfficeComboBoxAcquisitionSize;
  ASSERT_TRUE(runUntil([&] { return sizes.currentIndex() >= 0; }));
  plot.Action("ActionFFT")->trigger();
  ASSERT_EQ(plot.PlotType, 2);
  const int index = sizes.currentIndex();
  // The box keeps the number of samples as the data of each entry, so the test works for whatever
  // size was chosen.
  const auto length = static_cast<std::size_t>(sizes.itemData(index).toLongLong());

  w.Commands().action("Acquire")->trigger();

  // The trigger returns only after the capture has ended, so the results can be read without
  // waiting.
  EXPECT_FALSE(w.Hardware().Capturing());
  const TFormPlotChannel& channel = *plot.Channels[0];
  ASSERT_EQ(channel.RawData.Y.size(), length);
  // The FFT of N real samples has N / 2 + 1 points, from zero up to half the sampling rate.
  EXPECT_EQ(channel.PlotChannel->Count(), length / 2 + 1);
  const TFFTStatistics& stats = channel.FFTStatistics;
  // 31 periods in N samples at 250 MHz give 31 * 250e6 / N, with one bin as the tolerance. For N =
  // 16384 a bin is about 15.3 kHz wide and the tone lies near 473 kHz.
  EXPECT_NEAR(stats.FundamentalFrequency, 31 * 250e6 / static_cast<double>(length), 250e6 / length);
  // Rounding to whole codes is the tone's only noise. For an amplitude of 6000 it lies about 83 dB
  // below the signal, so 60 leaves ample room.
  EXPECT_GT(stats.SNR, 60.0);
  EXPECT_TRUE(plot.Readouts->FFTShown);
  for (const TFormPlotChannel* other : {plot.Channels[1], plot.Channels[2], plot.Channels[3]})
    EXPECT_TRUE(other->RawData.Y.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(MainWindowPlots, FFTAveragingReachesEveryPlotAndTheCapturePanel) {
  TFormMain& w = open();
  w.Commands().action("NewTimeDomain")->trigger();
  // Averaging is a matter of FFT plots of the hardware's blocks.
  EXPECT_FALSE(w.Commands().action("FFTAverage")->isEnabled());
  // One FFT plot is enough to offer averaging; the first plot stays in the time domain, and the
  // setting must reach it all the same.
  Data->PlotList.back()->Plot->ExecuteModeAction(kFFTPlot);
  EXPECT_TRUE(w.Commands().action("FFTAverage")->isEnabled());
  w.Commands().action("FFTAverage")->trigger();
  for (TPlotInfo* info : Data->PlotList)
    EXPECT_TRUE(info->Plot->FFTAveraging);
  EXPECT_TRUE(Data->ADCPanel->HTMLCheckBoxFFTAveraging->isChecked());
  // Switched off through the acquisition object this time, so the menu action and the panel's
  // check box have to follow a change that neither of them made.
  w.Acquisition().SetFFTAveraging(false);
  EXPECT_FALSE(w.Commands().action("FFTAverage")->isChecked());
  EXPECT_FALSE(Data->ADCPanel->HTMLCheckBoxFFTAveraging->isChecked());
  for (TPlotInfo* info : Data->PlotList)
    EXPECT_FALSE(info->Plot->FFTAveraging);

  // Choosing the generators turns averaging off everywhere and offers it no more.
  w.Commands().action("FFTAverage")->trigger();
  ASSERT_TRUE(w.Commands().action("FFTAverage")->isChecked());
  QTest::mouseClick(Data->SigGenInfo->Panel->LabelSGPanelCaption, Qt::LeftButton);
  ASSERT_EQ(Data->DataLink->DataSource, ssSigGen);
  EXPECT_FALSE(w.Commands().action("FFTAverage")->isChecked());
  EXPECT_FALSE(w.Commands().action("FFTAverage")->isEnabled());
  EXPECT_FALSE(Data->ADCPanel->HTMLCheckBoxFFTAveraging->isChecked());
  EXPECT_FALSE(Data->ADCPanel->HTMLCheckBoxFFTAveraging->isEnabled());
  for (TPlotInfo* info : Data->PlotList)
    EXPECT_FALSE(info->Plot->FFTAveraging);
}

TEST_F(MainWindowPlots, WithoutABoardTheGeneratorsAreTheSourceAndAcquireSendsTheirBlock) {
  TFormMain& w = open(false);
  ASSERT_EQ(Data->PlotList.size(), 1u);
  EXPECT_EQ(Data->DataLink->DataSource, ssSigGen);
  EXPECT_TRUE(Data->SigGenInfo->Panel->SelectedAsSource);
  EXPECT_TRUE(w.Commands().action("Acquire")->isEnabled());
  int blocks = 0;
  // The handler only counts the blocks that pass through the link and leaves the output buffer and
  // the flag alone.
  Data->DataLink->SLGenericReal.OnProcessData = [&](const kr::RealBuffer&, kr::RealBuffer&, bool&) { ++blocks; };
  w.Commands().action("Acquire")->trigger();
  EXPECT_EQ(blocks, 1);
}

// Choosing the generators withdraws continuous acquisition, and switching a
// row on offers Acquire alone; a closed plot offers both again, and the
// window then runs the generators block after block.
TEST_F(MainWindowPlots, TheGeneratorsOfferContinuousAcquisitionOnlyAfterAPlotCloses) {
  TFormMain& w = open();
  QAction& continuous = *w.Commands().action("ContinuousAcquisition");
  // The same command is offered in the main menu and on the signal control panel, so both actions
  // are watched together.
  QAction& panelContinuous = *Data->SignalControlPanel->ActionContinuousAcquisition;
  ASSERT_TRUE(continuous.isEnabled());
  TFormSigGenPanel& generators = *Data->SigGenInfo->Panel;
  QTest::mouseClick(generators.LabelSGPanelCaption, Qt::LeftButton);
  ASSERT_EQ(Data->DataLink->DataSource, ssSigGen);
  EXPECT_TRUE(w.Commands().action("Acquire")->isEnabled());
  EXPECT_FALSE(continuous.isEnabled());
  EXPECT_FALSE(panelContinuous.isEnabled());
  // Changing a row refreshes the offer of Acquire, and neither this nor the new plot below may
  // bring continuous acquisition back.
  generators.Units[1]->SetEnabledState(true);
  EXPECT_FALSE(continuous.isEnabled());
  w.Commands().action("NewTimeDomain")->trigger();
  EXPECT_FALSE(continuous.isEnabled());

  Data->PlotList.back()->Plot->Action("ActionClosePlot")->trigger();
  ASSERT_TRUE(runUntil([&] { return Data->PlotList.size() == 1; }));
  EXPECT_TRUE(continuous.isEnabled());
  EXPECT_TRUE(panelContinuous.isEnabled());
  int blocks = 0;
  Data->DataLink->SLGenericReal.OnProcessData = [&](const kr::RealBuffer&, kr::RealBuffer&, bool&) {
    // The run takes place inside the trigger call, so only the handler can end it. It asks for the
    // stop during the third block, and no fourth may follow.
    if (++blocks == 3)
      w.Commands().action("AcquireStop")->trigger();
  };
  continuous.trigger();
  EXPECT_EQ(blocks, 3);
  EXPECT_FALSE(w.Acquisition().AcquiringContinuously);
  EXPECT_TRUE(ui.boxes.empty());
}

// A generator setting that cannot be produced ends a continuous run after
// one message; the window stays usable and the buttons come back up.
TEST_F(MainWindowPlots, AContinuousGeneratorRunThatCannotGenerateEndsAfterOneMessage) {
  TFormMain& w = open(false);
  TFormSigGenPanel& generators = *Data->SigGenInfo->Panel;
  generators.Units[0]->SetEnabledState(true);
  generators.Units[0]->SetWaveformType(2);
  // Half the sampling rate is the setting that this waveform type cannot be generated with.
  generators.Units[0]->SetFrequency(Data->SigGenInfo->SamplingRate / 2);
  // Picks an index other than the present one, 1 if it is 0 and otherwise 0, so the size really
  // changes.
  generators.SetBufferSize(Data->SigGenInfo->BufferSizeIndex == 0 ? 1 : 0);
  // Continuous acquisition is offered with the generators once a plot has
  // closed.
  w.Commands().action("NewTimeDomain")->trigger();
  Data->PlotList.back()->Plot->Action("ActionClosePlot")->trigger();
  ASSERT_TRUE(runUntil([&] { return Data->PlotList.size() == 1; }));
  ASSERT_TRUE(w.Commands().action("ContinuousAcquisition")->isEnabled());
  w.Commands().action("ContinuousAcquisition")->trigger();
  // The count is exactly one: a run that went on after the failure would add a message for every
  // further block.
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_FALSE(w.Acquisition().AcquiringContinuously);
  EXPECT_FALSE(w.Commands().action("ContinuousAcquisition")->isChecked());
  EXPECT_TRUE(w.Commands().action("Acquire")->isEnabled());
  // A frequency that can be generated shows that the failed run left nothing behind: the next
  // acquire sends its block and the message count stays at one.
  generators.Units[0]->SetFrequency(1e6);
  int blocks = 0;
  Data->DataLink->SLGenericReal.OnProcessData = [&](const kr::RealBuffer&, kr::RealBuffer&, bool&) { ++blocks; };
  w.Commands().action("Acquire")->trigger();
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(MainWindowPlots, WithTheGeneratorsAsSourceAcquireFollowsTheRowsSwitchedOn) {
  TFormMain& w = open(false);
  TFormSigGenPanel& generators = *Data->SigGenInfo->Panel;
  // With every row off there is no signal to send, so Acquire goes from the window and the panel
  // alike; a single row brings back both.
  for (TFormSigGenUnit* row : generators.Units)
    row->SetEnabledState(false);
  EXPECT_FALSE(w.Commands().action("Acquire")->isEnabled());
  EXPECT_FALSE(Data->SignalControlPanel->ActionAcquire->isEnabled());
  generators.Units[2]->SetEnabledState(true);
  EXPECT_TRUE(w.Commands().action("Acquire")->isEnabled());
  EXPECT_TRUE(Data->SignalControlPanel->ActionAcquire->isEnabled());
}

TEST_F(MainWindowPlots, TheRoutingRowsListEveryPlotAndChooseWhereTheNextAcquireGoes) {
  TFormMain& w = open(false);
  w.Plots().CreateNewPlot(0);
  w.Plots().CreateNewPlot(0);
  TFormRoutingPanel& routing = *Data->RoutingPanel;
  ASSERT_EQ(routing.UnitList.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(routing.UnitList[i].Unit->LabelCaption->text(), Data->PlotList[i]->Plot->PlotName);
  TFormRoutingUnit& second = *routing.UnitList[1].Unit;
  // Chooses the second plot and its third channel, as both indexes count from 0.
  second.LabelCaptionClick();
  second.HTMLRadioButtonChannel[2]->click();
  Data->SignalControlPanel->ActionAcquire->trigger();
  // The channels work out their results apart from the acquire call, so each is waited for before
  // its data is read.
  for (const TPlotInfo* plot : Data->PlotList)
    for (TFormPlotChannel* channel : plot->Plot->Channels)
      channel->Model.WaitForResults();
  // Exactly one of the twelve channels may hold data. For plot 1 and channel 2 the expected value
  // of empty() is false, and for every other pair it is true.
  for (std::size_t plot = 0; plot < 3; ++plot)
    for (std::size_t channel = 0; channel < 4; ++channel)
      EXPECT_EQ(Data->PlotList[plot]->Plot->Channels[channel]->RawData.Y.empty(), plot != 1 || channel != 2)
          << "plot " << plot + 1 << " channel " << channel + 1;

  // Called directly to stand for a plot that has gone; its routing row must leave without any
  // event being run.
  w.Plots().PlotDestroyed(Data->PlotList[0]);
  EXPECT_EQ(routing.UnitList.size(), 2u);
}

// Alt+C leaves the samples in the quick-access folder only while the numeric
// dumps are on; Alt+L then shows them in a new FFT plot, and otherwise names
// the file it did not find.
TEST_F(MainWindowPlots, AltLShowsWhatAltCCapturedWhileTheNumericDumpsAreOn) {
  TFormMain& w = open();
  QComboBox& sizes = *Data->ADCPanel->AdvOfficeComboBoxAcquisitionSize;
  ASSERT_TRUE(runUntil([&] { return sizes.currentIndex() >= 0; }));
  const QString file = Data->QuickAccessPath + TFormMain::QuickDataFile;

  // The key counts as handled even though no file is written while the dumps are off.
  EXPECT_TRUE(w.FormKeyDown(Qt::Key_C, Qt::AltModifier));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_TRUE(w.FormKeyDown(Qt::Key_L, Qt::AltModifier));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Can't find data file " + file + ".");
  EXPECT_EQ(Data->PlotList.size(), 1u);

  // The switch is global, so it is on for this one capture and put back before an assertion can
  // end the test.
  DumpNumericData = true;
  w.FormKeyDown(Qt::Key_C, Qt::AltModifier);
  DumpNumericData = false;
  // A copy, so the later comparison does not depend on what the first plot holds by then.
  const std::vector<double> captured = Data->PlotList[0]->Plot->Channels[0]->RawData.Y;
  ASSERT_FALSE(captured.empty());
  ASSERT_TRUE(QFile::exists(file));
  w.FormKeyDown(Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(ui.boxes.size(), 1u);
  ASSERT_EQ(Data->PlotList.size(), 2u);
  TFormPlot& loaded = *Data->PlotList[1]->Plot;
  EXPECT_TRUE(loaded.Action("ActionFFT")->isChecked());
  // The comparison is exact: every sample must survive the way through the file unchanged.
  EXPECT_EQ(loaded.Channels[0]->RawData.Y, captured);
}

TEST_F(MainWindowPlots, PlainKeysAreTakenFromThePlotsButArrowsAndDigitsPass) {
  TFormMain& w = open();
  struct Case {
    int key;
    Qt::KeyboardModifiers shift;
    bool consumed;
  };
  // True means the window keeps the key from the plot. The digit 4 passes because it belongs to
  // the plot's channel keys 1 to 4, while 5 is taken. Ctrl+A passes where plain A does not, and of
  // the Alt keys tried E is taken and X passes.
  for (const Case& c : {Case{Qt::Key_A, Qt::NoModifier, true}, Case{Qt::Key_Left, Qt::NoModifier, false},
                        Case{Qt::Key_4, Qt::NoModifier, false}, Case{Qt::Key_5, Qt::NoModifier, true},
                        Case{Qt::Key_A, Qt::ControlModifier, false}, Case{Qt::Key_E, Qt::AltModifier, true},
                        Case{Qt::Key_X, Qt::AltModifier, false}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(w.FormKeyDown(c.key, c.shift), c.consumed);
  }
  // With all three modifiers held, this key only writes a test line to the log and is still passed
  // on.
  EXPECT_FALSE(w.FormKeyDown(Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
  EXPECT_TRUE(logText().contains("Test Error Message"));
}

} // namespace

namespace {

// The import dialog is answered as a user would: the first listed file is
// imported as the dialog offers it.
struct ImportingUi : kr::test::RecordingUiServices {
  // Takes the place of the modal loop, so the test is not held up by an open dialog. Any dialog
  // other than the import is refused, and a wait that runs out also ends in a result other than
  // Accepted.
  int ShowModal(QDialog& dialog) override {
    auto* form = dynamic_cast<TFormImportASCIIData*>(&dialog);
    if (form == nullptr)
      return QDialog::Rejected;
    folders << form->AdvEditPath->text();
    // The file list is filled while events run, so the import button is pressed only once a file
    // is selected.
    if (!kr::test::runUntil([form] { return form->SelectedFileIndex >= 0; }))
      return QDialog::Rejected;
    form->AdvGlowButtonImport->click();
    kr::test::runUntil([form] { return form->result() == QDialog::Accepted; });
    return form->result();
  }
  QStringList folders;
};

} // namespace

TEST_F(MainWindowPlots, ImportFillsChannelOneOfTheFirstEmptyPlotOrOfANewOne) {
  TFormMain& w = open(false);
  QByteArray rows;
  // The two columns differ so that the test can tell which one was read. Row 4001 holds 1 and
  // 4094, as 4001 % 4000 is 1, and the channel must show the 1.
  for (int i = 0; i < 4096; ++i)
    rows += QByteArray::number(i % 4000) + ", " + QByteArray::number(4095 - i % 4000) + "\r\n";
  QFile file(Data->ImportPath + "two.csv");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(rows);
  file.close();
  // Creating this object is enough to have it answer the dialogs from here on; its list then shows
  // in which folder the dialog opened.
  ImportingUi importing;
  ASSERT_EQ(Data->PlotList.size(), 1u);
  w.Commands().action("Import")->trigger();
  EXPECT_EQ(importing.folders, QStringList{Data->ImportPath});
  const TFormPlotChannel& first = *Data->PlotList[0]->Plot->Channels[0];
  ASSERT_EQ(first.RawData.Y.size(), 4096u);
  EXPECT_EQ(first.RawData.Y[4001], 1.0);
  EXPECT_EQ(Data->ImportFile, Data->ImportPath + "two.csv");

  // The one plot holds data now: the next import opens a plot of its own.
  w.Commands().action("Import")->trigger();
  ASSERT_EQ(Data->PlotList.size(), 2u);
  EXPECT_EQ(Data->PlotList[1]->Plot->Channels[0]->RawData.Y.size(), 4096u);
  // The second import must leave the samples of the first plot alone.
  EXPECT_EQ(first.RawData.Y.size(), 4096u);
  EXPECT_TRUE(importing.boxes.empty());
}

// Cancelling the dialog leaves the plots as they were: a plot made for the
// import goes again, an empty plot that was there stays.
TEST_F(MainWindowPlots, AnImportCancelledLeavesNoPlotBehindThatWasMadeForIt) {
  TFormMain& w = open(false);
  kr::test::RecordingUiServices cancelling;
  ASSERT_EQ(Data->PlotList.size(), 1u);
  TPlotInfo* const first = Data->PlotList[0];
  w.Commands().action("Import")->trigger();
  ASSERT_EQ(Data->PlotList.size(), 1u);
  EXPECT_EQ(Data->PlotList[0], first);

  // Fills the only plot, so the next import has to make one of its own, which must be gone again
  // after the cancel.
  w.Commands().action("Acquire")->trigger();
  ASSERT_TRUE(runUntil([&] { return !first->Plot->Channels[0]->RawData.Y.empty(); }));
  w.Commands().action("Import")->trigger();
  ASSERT_EQ(Data->PlotList.size(), 1u);
  EXPECT_EQ(w.Plots().DockOf(first)->widget(), first->Plot);
  // Counting the docks shows that the extra plot's dock was removed too and not only its entry in
  // the list.
  EXPECT_EQ(w.aqDockingSite->findChildren<QDockWidget*>().size(), 1);
}

TEST_F(MainWindowPlots, WithTheDumpSwitchOnTheSourceBlockOverwritesItsFileEachAcquire) {
  TFormMain& w = open(false);
  ASSERT_EQ(Data->DataLink->DataSource, ssSigGen);
  DumpNumericData = true;
  w.Commands().action("Acquire")->trigger();
  w.Commands().action("Acquire")->trigger();
  DumpNumericData = false;
  const QString source = Data->DataDumpPath + "SignalSourceData.txt";
  ASSERT_TRUE(QFile::exists(source));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file has one line per sample. After two acquires, a file that was appended to would hold
  // twice the buffer size, so the plain size proves that it was overwritten.
  EXPECT_EQ(file.readAll().count('\n'), Data->SigGenInfo->BufferSize);
  // The generator panel's dumps carry a time stamp: one file a block.
  EXPECT_FALSE(QDir(Data->DataDumpPath).entryList({"*SignalGeneratorPanel_Cooked_Data.txt"}).isEmpty());
}

namespace {

// The open-plot dialog is answered as the test says.
struct PlotOpeningUi : kr::test::RecordingUiServices {
  // Notes the files on offer before it answers, so the list can be checked for a cancelled dialog
  // too. With open set, it presses the Open button on the file the dialog has selected by itself.
  int ShowModal(QDialog& dialog) override {
    auto* form = dynamic_cast<TFormOpenPlotDialog*>(&dialog);
    if (form == nullptr)
      return QDialog::Rejected;
    listed << form->PlotFiles;
    if (!open)
      return QDialog::Rejected;
    form->AdvGlowButtonOpen->click();
    return form->result();
  }
  bool open = true;
  QStringList listed;
};

} // namespace

// Plots > Load lists the saved plots and opens the chosen one in a window of
// its own, with the samples it was saved with; Cancel opens nothing.
TEST_F(MainWindowPlots, PlotsLoadOpensTheChosenPlotInANewWindow) {
  TFormMain& w = open(false);
  TFormPlot& saved = *Data->PlotList[0]->Plot;
  std::vector<double> block(1024);
  // Steps of 37 wrapped at 4096 give 1024 different values: sample 110 is 4070 and sample 111 is
  // 11. A lost, doubled or moved sample would therefore show in the comparison.
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<double>((i * 37) % 4096);
  Data->DataLink->SLGenericReal.SendStartCommand(1e6);
  Data->DataLink->SLGenericReal.SendData(kr::RealBuffer(block));
  Data->DataLink->SLGenericReal.SendStopCommand();
  ASSERT_EQ(saved.Channels[0]->RawData.Y, block);
  // Saved into the folder the dialog lists, so this one file is the whole list expected below.
  ASSERT_TRUE(saved.Save(Data->PlotPath + "Kept.Plot_Data"));

  QAction* load = w.Commands().action("LoadPlot");
  ASSERT_TRUE(load->isEnabled());
  PlotOpeningUi opening;
  opening.open = false;
  load->trigger();
  EXPECT_EQ(opening.listed, QStringList{"Kept.Plot_Data"});
  EXPECT_EQ(Data->PlotList.size(), 1u);

  opening.open = true;
  load->trigger();
  ASSERT_EQ(Data->PlotList.size(), 2u);
  const TFormPlot& loaded = *Data->PlotList[1]->Plot;
  EXPECT_NE(&loaded, &saved);
  EXPECT_EQ(loaded.Channels[0]->RawData.Y, block);
  EXPECT_EQ(w.Plots().DockOf(Data->PlotList[1])->parent(), w.aqDockingSite);
}

// The tool panel of every plot joins the main window's in the list of panels
// that accept docked windows, and leaves it with its plot.
TEST_F(MainWindowPlots, EachPlotsToolPanelIsADockPanelWhileThePlotLives) {
  TFormMain& w = open(false);
  w.Commands().action("NewTimeDomain")->trigger();
  ASSERT_EQ(Data->PlotList.size(), 2u);
  // A reference to the live list, so the later checks see panels leave it. It is read through Data
  // again after the window has gone.
  const QList<QWidget*>& panels = Data->DockPanelList->DockPanels;
  QWidget* const first = Data->PlotList[0]->Plot->AdvToolPanelTabControls;
  QWidget* const second = Data->PlotList[1]->Plot->AdvToolPanelTabControls;
  // One panel of the main window and one for each of the two plots.
  EXPECT_EQ(panels.size(), 3);
  for (QWidget* panel : {static_cast<QWidget*>(w.AdvToolPanelTabControls), first, second})
    EXPECT_EQ(panels.count(panel), 1);

  Data->PlotList[1]->Plot->Action("ActionClosePlot")->trigger();
  ASSERT_TRUE(runUntil([&] { return Data->PlotList.size() == 1; }));
  EXPECT_EQ(panels.size(), 2);
  EXPECT_FALSE(panels.contains(second));
  EXPECT_TRUE(panels.contains(first));
  // Releasing the window takes its own panel and that of the remaining plot off the list, which
  // belongs to Data and outlives them.
  window.reset();
  EXPECT_TRUE(Data->DockPanelList->DockPanels.isEmpty());
}
