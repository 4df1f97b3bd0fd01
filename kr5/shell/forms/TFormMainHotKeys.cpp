#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotReadouts.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/shell/ProgramEntry.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TFormMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include <exception>
#include <optional>

namespace {

void showMessage(const QString& text) {
  UiServices::Current().MessageBox(text, ApplicationTitle, UiServices::mkInformation, UiServices::mbOK);
}

void showAsFFT(TFormPlot& plot) {
  if (QAction* fft = plot.Action("ActionFFT"); !fft->isChecked())
    fft->trigger();
}

} // namespace

bool TFormMain::keyDownShowingErrors(int key, Qt::KeyboardModifiers shift) {
  try {
    return FormKeyDown(key, shift);
  } catch (const std::exception& e) {
    if (Logger)
      Logger->Error(e.what());
    UiServices::Current().MessageBox(QString::fromStdString(e.what()), ApplicationTitle, UiServices::mkError,
                                     UiServices::mbOK);
    return true;
  }
}

void TFormMain::QuickCapture(bool newPlot, const QString& keyName) {
  if (hardware_->CurrentADCDUTs() == nullptr) {
    showMessage("You must select an ADC DUT before acquiring data.");
    return;
  }
  if (AdvGlowButtonAcquireContinuous->isChecked()) {
    QApplication::beep();
    showMessage(QString("Cannot capture via %1 during continuous capture.").arg(keyName));
    return;
  }
  std::optional<TSetCursor> busy;
  if (!newPlot)
    busy.emplace();
  TPlotInfo* info = newPlot || Data->PlotList.empty() ? CreateNewPlot(0) : Data->PlotList.front();
  // The routing panel's selection: this plot alone takes the block.
  for (TPlotInfo* other : Data->PlotList)
    if (other != info)
      other->Plot->Disconnect();
  routeTo(info);
  ActionAcquireExecute(nullptr);
  TFormPlot& plot = *info->Plot;
  showAsFFT(plot);
  const QString folder = Data->QuickAccessPath;
  QDir().mkpath(folder);
  TFormPlotChannel& channel = *plot.Channels.front();
  channel.Export(folder + "Data.Dat", edtRawData);
  channel.Export(folder + "FFTData.dat", edtPlotData);
  if (plot.Readouts) {
    plot.Readouts->DumpFFTStats(folder + "FFTStats.txt", false);
    // The user asked for the files: they are there when the command returns.
    plot.Readouts->WaitForStatisticsFiles();
  }
}

void TFormMain::QuickLoad() {
  const QString file = Data->QuickAccessPath + "Data.Dat";
  if (!QFileInfo::exists(file)) {
    showMessage(QString("Can't find data file %1.").arg(file));
    return;
  }
  TFormPlot& plot = *CreateNewPlot(0)->Plot;
  plot.Channels.front()->Import(file);
  showAsFFT(plot);
}
