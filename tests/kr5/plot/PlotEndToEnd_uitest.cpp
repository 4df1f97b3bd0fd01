#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/core/Session.h"
#include "kr5/plot/PlotWindowFactory.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/shell/TDataLinkChannelSource.h"
#include "kr5/shell/TSLDataLink.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/plot/PlotSurface.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A block travels as a capture sends it: into the program's data link as
// start (with the rate), data and stop, and from there to the destination
// channel of an FFT plot, which analyses, draws and logs it.
TEST(PlotEndToEnd, CapturedBlockReachesChannelOneOfAnFFTPlot) {
  kr::test::TempFolder folder;
  kr::test::RecordingUiServices ui;
  TSLDataLink dataLink;
  dataLink.DataSource = ssImportedData;
  dataLink.ImportSampleWidth = 12;
  dataLink.ImportSamplingRate = 1e6;
  TDataLinkChannelSource source(dataLink);

  TPlotEnvironment environment;
  environment.DataLink = &source;
  environment.ChannelPath = QString::fromStdString(folder.path()) + "/";
  environment.QuickAccessPath = QString::fromStdString(folder / "quick/");
  environment.ExportPath = QString::fromStdString(folder / "export/");
  QDir().mkpath(environment.QuickAccessPath);
  QDir().mkpath(environment.ExportPath);
  TPlotInfo info;
  Session session;
  std::unique_ptr<TFormPlot> plot(CreatePlotWindow(session, &info, 2, environment, nullptr, 1));
  ASSERT_EQ(plot->PlotType, 2);
  EXPECT_EQ(info.Plot, plot.get());

  const std::vector<double> block = SineCodes(4096, 401, 1800.0, 0.0); // signed codes, as a board may send
  dataLink.SLGenericReal.SendStartCommand(dataLink.GetSamplingRate());
  dataLink.SLGenericReal.SendData(kr::RealBuffer(block));
  dataLink.SLGenericReal.SendStopCommand();

  const TFormPlotChannel& channel = *plot->Channels[0];
  EXPECT_EQ(channel.RawData.Y, block);
  ASSERT_EQ(channel.PlotChannel->Count(), 2049u);
  EXPECT_TRUE(channel.PlotChannel->Visible());
  EXPECT_DOUBLE_EQ(channel.PlotChannel->X(2048), 500000.0);
  for (const TFormPlotChannel* other : {plot->Channels[1], plot->Channels[2], plot->Channels[3]})
    EXPECT_EQ(other->PlotChannel->Count(), 0u);

  // One tone at 401 bins of fs/N, 1800 of 2048 codes: the one-tone figures.
  const TFFTStatistics& stats = channel.FFTStatistics;
  EXPECT_NEAR(stats.FundamentalFrequency, 401 * 1e6 / 4096, 1e6 / 4096);
  EXPECT_NEAR(stats.FundamentalAmplitude, 20 * std::log10(1800.0 / 2048.0), 0.2);
  EXPECT_GT(stats.SNR, 60.0);
  EXPECT_GT(stats.SINAD, 60.0);
  EXPECT_GT(stats.ENOB, 9.5);
  EXPECT_TRUE(plot->Readouts->FFTShown);
  EXPECT_EQ(plot->Readouts->FFT.Statistics.SNR, stats.SNR);
  EXPECT_EQ(plot->Readouts->FFT.SamplingRate, 1e6);

  plot->Readouts->WaitForStatisticsFiles(); // written on the plot's file thread
  QFile log(environment.ExportPath + "FFTLog.csv");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll().count('\n'), 2); // the header and this block's line
  EXPECT_TRUE(QFile::exists(environment.QuickAccessPath + "FFTLog.txt"));
  EXPECT_TRUE(ui.boxes.empty());

  // Disconnected, the plot takes no further block.
  plot->Disconnect();
  dataLink.SLGenericReal.SendData(kr::RealBuffer(std::vector<double>(16, 1.0)));
  EXPECT_EQ(channel.RawData.Y.size(), block.size());
}

TEST(PlotEndToEnd, DockingKeysCountUpFromTheFirstWindow) {
  EXPECT_EQ(TFormPlot::DockingKeyFor(1), "{6E12203F-28F0-48EC-BE76-FD33CF17F17A}");
  EXPECT_EQ(TFormPlot::DockingKeyFor(2), "{6E122040-28F0-48EC-BE76-FD33CF17F17A}");
}

TEST(PlotEndToEnd, PlotTypeSwitchRestoresEachTypesAxes) {
  PlotFixture f;
  f.plot->Connect(1);
  f.link.Send(SineCodes(1024, 31, 1000.0, 2048.0));
  kr::PlotAxis& x = f.plot->Plot->XAxis();
  x.SetMinSpan(100.0, 50.0);
  f.plot->SetPlotType(2); // first entry fits the spectrum
  EXPECT_DOUBLE_EQ(x.Min() + x.Span(), 512 * 1e6 / 1024);
  f.plot->SetPlotType(1);
  EXPECT_EQ(x.Min(), 100.0);
  EXPECT_EQ(x.Span(), 50.0);
  EXPECT_TRUE(f.plot->Action("ActionTimeDomain")->isChecked());
  // Histogram data keeps the window out of the time-domain and FFT types.
  PlotFixture histogram(2, 1);
  EXPECT_EQ(histogram.plot->PlotType, 3);
  EXPECT_FALSE(histogram.plot->Action("ActionFFT")->isEnabled());
}

} // namespace

namespace {

// The main window's end of a closed plot frees the dock that holds it.
TEST(PlotEndToEnd, DestroyedWindowTellsTheMainWindowWhichMayFreeItsDock) {
  kr::test::RecordingUiServices ui;
  TPlotInfo info;
  auto* dock = new QWidget;
  TPlotInfo* reported = nullptr;
  TPlotEnvironment environment;
  Session session;
  QObject::connect(&session, &Session::plotDestroyed, [&](TPlotInfo* plot) {
    reported = plot;
    delete dock;
  });
  TFormPlot* plot = CreatePlotWindow(session, &info, 1, environment, dock);
  delete plot;
  EXPECT_EQ(reported, &info);
}

} // namespace
