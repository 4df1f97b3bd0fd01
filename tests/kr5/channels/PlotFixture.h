#pragma once

#include "kr5/channels/TChannelDataLink.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFFTControlSettings.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotEnvironment.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/plot/PlotWindowFactory.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/dataflow/RealBuffer.h"
#include "platform/dataflow/SampleStage.h"
#include "platform/plot/PlotSurface.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TempFolder.h"

#include <QDir>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// A data link for the plot tests: the source is a stage the test sends
// blocks into, the widths and rate are what the test sets.
class FakeDataLink : public TChannelDataLink {
public:
  int DataSource() const override { return source; }
  void SetDataSource(int value) override { source = value; }
  int AcquiredChannels() const override { return acquired; }
  int GetSampleWidth() const override {
    return source == dsImported ? importWidth : source == dsHardware ? hardwareWidth : generatorWidth;
  }
  int GetSGSampleWidth() const override { return generatorWidth; }
  int GetHWSampleWidth() const override { return hardwareWidth; }
  int ImportSampleWidth() const override { return importWidth; }
  void SetImportSampleWidth(int bits) override { importWidth = bits; }
  double GetSamplingRate() const override { return rate; }
  void SetImportSamplingRate(double value) override { importRate = value; }
  kr::SampleOutput& SourceOutput() override { return output.Output(); }

  // Sends a block as a capture does: start with the rate, data, stop; then
  // lets whoever receives take in what the block gave.
  void Send(const std::vector<double>& samples) {
    output.SendStartCommand(rate);
    output.SendData(kr::RealBuffer(samples));
    output.SendStopCommand();
    if (afterSend)
      afterSend();
  }

  int source = dsHardware;
  int acquired = 1;
  int generatorWidth = 12;
  int hardwareWidth = 12;
  int importWidth = 12;
  double rate = 1e6;
  double importRate = 0.0;
  kr::SampleStage output;
  std::function<void()> afterSend;
};

// A plot window of its own record, data link and folders.
struct PlotFixture {
  explicit PlotFixture(int plotType = 1, int dataType = 0, const QString& channelPath = QString()) {
    info.DataType = dataType;
    environment.DataLink = &link;
    environment.ChannelPath = channelPath.isEmpty() ? QString::fromStdString(folder.path()) + "/" : channelPath;
    environment.PlotPath = environment.ChannelPath;
    environment.ExportPath = QString::fromStdString(folder / "export/");
    environment.QuickAccessPath = QString::fromStdString(folder / "quick/");
    QObject::connect(&session, &Session::continuousModeRequested, [this](bool down) { stops += down ? 0 : 1; });
    QDir().mkpath(environment.ExportPath);
    QDir().mkpath(environment.QuickAccessPath);
    plot.reset(CreatePlotWindow(session, &info, plotType, environment));
    // A long block is analysed on its channel's worker: the test reads its
    // results once they are in.
    link.afterSend = [this] {
      if (plot)
        for (TFormPlotChannel* channel : plot->Channels)
          channel->Model.WaitForResults();
    };
  }

  TFormPlotChannel& channel(int number) const { return *plot->Channels.at(number - 1); }

  kr::test::TempFolder folder;
  kr::test::RecordingUiServices ui;
  FakeDataLink link;
  TPlotInfo info;
  TPlotEnvironment environment;
  Session session;
  int stops = 0;
  std::unique_ptr<TFormPlot> plot;
};

// A full-scale-ish sine of the given codes around mid-scale at bin cycles of
// n samples (a whole number of cycles: no leakage).
inline std::vector<double> SineCodes(int n, double cycles, double amplitude, double offset) {
  std::vector<double> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    samples[static_cast<std::size_t>(i)] =
        std::round(offset + amplitude * std::sin(2.0 * std::numbers::pi * cycles * i / n));
  return samples;
}
