/*
 * Sets up a complete plot window for a test, with a fake data link, a temporary folder and a
 * recorder in place of real message boxes. The constructor fills the environment and creates the
 * folders first, then makes the window from them.
 */
#pragma once

#include "kr5/channelmodel/TFFTControlSettings.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TChannelRow.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/core/Session.h"
#include "kr5/plot/PlotWindowFactory.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/plot/PlotSurface.h"
#include "tests/kr5/channelmodel/ChannelFeed.h"
#include "tests/support/RecordingUiServices.h"
#include "tests/support/TempFolder.h"

#include <QDir>

#include <memory>
#include <string>
#include <vector>

// A plot window of its own record, data link and folders.
struct PlotFixture {
  explicit PlotFixture(int plotType = 1, int dataType = 0, const QString& channelPath = QString()) {
    info.DataType = dataType;
    environment.DataLink = &link;
    environment.ChannelPath = channelPath.isEmpty() ? QString::fromStdString(folder.path()) + "/" : channelPath;
    environment.PlotPath = environment.ChannelPath;
    environment.ExportPath = QString::fromStdString(folder / "export/");
    environment.QuickAccessPath = QString::fromStdString(folder / "quick/");
    // Counts only the requests to leave continuous mode; a request to enter it adds nothing.
    QObject::connect(&session, &Session::continuousModeRequested, [this](bool down) { stops += down ? 0 : 1; });
    QDir().mkpath(environment.ExportPath);
    QDir().mkpath(environment.QuickAccessPath);
    plot.reset(CreatePlotWindow(session, &info, plotType, environment));
    // A long block is analysed on its channel's worker: the test reads its
    // results once they are in.
    link.afterSend = [this] {
      // A test may have reset the plot already, and a later Send must then find nothing to wait
      // for.
      if (plot)
        for (TFormPlotChannel* channel : plot->Channels)
          channel->Model.WaitForResults();
    };
  }

  // Channels are numbered from 1: channel(3) is the entry at index 2.
  TFormPlotChannel& channel(int number) const { return *plot->Channels.at(number - 1); }

  kr::test::TempFolder folder;
  kr::test::RecordingUiServices ui;
  FakeDataLink link;
  TPlotInfo info;
  TPlotEnvironment environment;
  Session session;
  int stops = 0;
  // Declared last so that it is destroyed first, while the link, record and session it was given
  // still exist.
  std::unique_ptr<TFormPlot> plot;
};
