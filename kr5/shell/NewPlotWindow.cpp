/*
 * Joins the plot windows to the application's data module, so that plot code can work from an
 * environment and a session instead of reaching for the global Data. PlotEnvironmentFromData
 * gathers the folders, settings and services a new plot window is given. ConnectPlotRequests
 * answers what plots ask or announce later through session signals, storing chosen values back in
 * Data and filling in requested ones. CreateNewPlotWindow combines the two sides, passing a fresh
 * environment and the application's session to the window factory.
 */
#include "kr5/shell/NewPlotWindow.h"

#include "kr5/acquisition/TFormADCPanel.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/channelmodel/TPlotEnvironment.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/import/TImportSettings.h"
#include "kr5/core/Session.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/plot/PlotWindowFactory.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/TDataLinkChannelSource.h"
#include "kr5/shell/TDataReadoutServices.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/forms/TFormMessage.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <memory>

namespace {

// The channels' view of the data link, made again when the data module has
// another data link.
TChannelDataLink* channelSource() {
  // Both statics live on between calls, so plots made with the same data link share one adapter.
  // The wrapped pointer remembers which link the adapter was made for and is only compared, never
  // followed.
  static std::unique_ptr<TDataLinkChannelSource> source;
  static const TSLDataLink* wrapped = nullptr;
  if (Data == nullptr || Data->DataLink == nullptr)
    return nullptr;
  // Replacing the adapter destroys the previous one, so a pointer returned earlier must not be
  // used after the data link has changed.
  if (!source || wrapped != Data->DataLink) {
    source = std::make_unique<TDataLinkChannelSource>(*Data->DataLink);
    wrapped = Data->DataLink;
  }
  return source.get();
}

} // namespace

// Without a data module the result is a default-made environment, and without persistence the
// width and colours keep their defaults while the folders are still filled in. Folder values are
// those of the moment of the call.
TPlotEnvironment PlotEnvironmentFromData() {
  TPlotEnvironment environment;
  if (Data == nullptr)
    return environment;
  environment.DataLink = channelSource();
  environment.ReadoutServices = TDataReadoutServices::Of(Data);
  environment.DataFolder = Data->DataPath;
  environment.ChannelPath = Data->ChannelPath;
  environment.PlotPath = Data->PlotPath;
  environment.ImagePath = Data->ImagePath;
  environment.ExportPath = Data->ExportPath;
  environment.QuickAccessPath = Data->QuickAccessPath;
  environment.DataDumpPath = Data->DataDumpPath;
  // The address is handed over, not the value, so a change made through it is seen by everyone
  // using Data; it is valid only as long as Data lives.
  environment.FFTStatsLogged = &Data->FFTStatsLogged;
  environment.DockPanelList = Data->DockPanelList;
  if (Data->Persistence) {
    const TAppPersistence& settings = *Data->Persistence;
    environment.MaxHistogramSampleWidth = settings.MaxHistogramSampleWidth;
    environment.PrintBackgroundColor = settings.PlotPrintBackgroundColor;
    environment.PrintGridColor = settings.PlotPrintGridColor;
    // The order matters: channels 1 to 4 take places 0 to 3.
    environment.PrintChannelColors = {settings.PlotPrintChannel1Color, settings.PlotPrintChannel2Color,
                                      settings.PlotPrintChannel3Color, settings.PlotPrintChannel4Color};
  }
  return environment;
}

// To be called once per session, since a second call would connect every handler twice. The
// session is also the context object, so the connections end with it. Handlers look at Data when
// the signal arrives, not when they are connected, so the data module may be made later or be gone
// by then.
void ConnectPlotRequests(Session& session) {
  QObject::connect(&session, &Session::channelFolderChosen, &session, [](const QString& folder) {
    if (Data)
      Data->SetChannelPath(folder);
  });
  QObject::connect(&session, &Session::plotFolderChosen, &session, [](const QString& folder) {
    if (Data)
      Data->SetPlotPath(folder);
  });
  QObject::connect(&session, &Session::imageFolderChosen, &session, [](const QString& folder) {
    if (Data)
      Data->SetImagePath(folder);
  });
  // A question asked by signal: the answer is written through the pointer, which must be valid
  // during the emit. Without persistence nothing is written, so the asker sets its own default
  // beforehand. The count requests below work the same way.
  QObject::connect(&session, &Session::channelImportFileRequested, &session,
                   [](int plot, int channel, QString* fileName) {
                     if (Data && Data->Persistence)
                       *fileName = Data->Persistence->ReadChannelImportFileName(plot, channel);
                   });
  QObject::connect(&session, &Session::channelImportFileChosen, &session,
                   [](int plot, int channel, const QString& fileName) {
                     if (Data && Data->Persistence)
                       Data->Persistence->WriteChannelImportFileName(plot, channel, fileName);
                   });
  // Fills the settings of an import from what Data remembers; the importSettingsChosen handler
  // stores the user's choices back, apart from DataFolder, which is only given out.
  QObject::connect(&session, &Session::importSettingsRequested, &session, [](TImportSettings* settings) {
    if (Data == nullptr)
      return;
    settings->DataFolder = Data->DataPath;
    settings->ImportPath = Data->ImportPath;
    settings->ImportFilePath = Data->ImportFile;
    settings->SampleWidth = Data->ImportFileSampleWidth;
    settings->SamplingRate = Data->ImportFileSamplingRate;
    settings->TwosComplement = Data->ImportFile2sComplement;
  });
  QObject::connect(&session, &Session::importSettingsChosen, &session, [](const TImportSettings& settings) {
    if (Data == nullptr)
      return;
    // A non-interactive import has no folder of its own: the setting stays.
    if (!settings.ImportPath.isEmpty())
      Data->SetImportPath(settings.ImportPath);
    // Stored even when the import path was empty, so a non-interactive import also becomes the
    // remembered file and format.
    Data->ImportFile = settings.ImportFilePath;
    Data->ImportFileSampleWidth = settings.SampleWidth;
    Data->ImportFileSamplingRate = settings.SamplingRate;
    Data->ImportFile2sComplement = settings.TwosComplement;
  });
  // The plots offer Send To DAC once the board manager's scan found a DAC
  // DUT; the channel checks it has samples to send.
  QObject::connect(&session, &Session::dacDeviceCountRequested, &session, [](int* count) {
    if (Data && Data->Hardware)
      *count = Data->Hardware->DACDeviceCount;
  });
  QObject::connect(&session, &Session::channelSendToDACRequested, &session, [](TFormPlotChannel* channel) {
    if (channel)
      channel->SendToDAC();
  });
  QObject::connect(&session, &Session::alertRequested, &session, [](const QString& text) {
    if (Data && Data->MessageForm)
      Data->MessageForm->ShowAlert(text);
  });
  QObject::connect(&session, &Session::fftAverageCountRequested, &session, [](int* count) {
    if (Data && Data->Persistence)
      *count = Data->Persistence->AverageBufferCount;
  });
  // Switched off quietly: the plots keep the averaging they have.
  QObject::connect(&session, &Session::fftAveragingAllowed, &session, [](bool allowed) {
    if (Data == nullptr)
      return;
    // Two controls show the averaging switch, the main window's command and the ADC panel's check
    // box. Both are unchecked whatever the argument is; allowed only decides whether the user can
    // switch them on again.
    if (Data->MainForm) {
      // The result is used without a null test, so the command must stay registered under exactly
      // this name.
      QAction* const average = Data->MainForm->Commands().action("FFTAverage");
      CommandBar::setCheckedQuietly(*average, false);
      average->setEnabled(allowed);
    }
    if (Data->ADCPanel) {
      QCheckBox* box = Data->ADCPanel->HTMLCheckBoxFFTAveraging;
      // Holds back the box's signals until the end of this block, so unchecking it does not run
      // what a user's click would.
      const QSignalBlocker quiet(box);
      box->setChecked(false);
      box->setEnabled(allowed);
    }
  });
}

// Data and its AppSession must exist before this is called: unlike the functions above, it follows
// them untested.
TFormPlot* CreateNewPlotWindow(TPlotInfo* info, int plotType, QWidget* parent, int destinationChannel) {
  return CreatePlotWindow(*Data->AppSession, info, plotType, PlotEnvironmentFromData(), parent, destinationChannel);
}
