// The plot window's commands on its channels, its caption, its dB units and
// the X axis controls of the zoom bar and the appearance panel.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotRoutingRow.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/ActiveChannelCaption.h"
#include "kr5/plot/TPlotGridsPanel.h"
#include "platform/plot/PlotEventDetach.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>

TFormPlotChannel* TFormPlot::channelNumbered(int number) const {
  if (number == 0)
    return ActiveChannel;
  if (number < 1 || number > static_cast<int>(Channels.size()))
    return nullptr;
  return Channels[static_cast<std::size_t>(number - 1)];
}

void TFormPlot::ActionReimportChannelDataExecute(QAction* sender) {
  const TMethodLog log(Logger, "ActionReimportChannelDataExecute");
  if (sender == nullptr)
    return;
  TFormPlotChannel* channel = channelNumbered(sender->data().toInt());
  const QString name = channel ? channel->Model.ImportFileName : QString();
  if (name.isEmpty()) {
    QApplication::beep();
    return;
  }
  if (!QFileInfo::exists(name)) {
    UiServices::Current().MessageBox(QStringLiteral("Cannot find the ASCII data file %1").arg(name), QString(),
                                     UiServices::mkError, UiServices::mbOK);
    return;
  }
  channel->Import(name);
}

void TFormPlot::ActionSendToDACExecute() {
  const TMethodLog log(Logger, "ActionSendToDACExecute");
  if (ActiveChannel == nullptr) {
    if (Logger)
      Logger->Error("No plot channel is active!");
    return;
  }
  emit AppSession.channelSendToDACRequested(ActiveChannel);
}

void TFormPlot::HardwareChangedCallback() {
  const TMethodLog log(Logger, "HardwareChangedCallback");
  int dacs = 0;
  emit AppSession.dacDeviceCountRequested(&dacs);
  if (dacs > 0)
    ActionSendToDAC->setEnabled(true);
}

void TFormPlot::ActionCopyToClipboardExecute() {
  const TMethodLog log(Logger, "ActionCopyToClipboardExecute");
  Plot->CopyToClipboard();
}

void TFormPlot::ActionClearChannelsExecute() {
  const TMethodLog log(Logger, "ActionClearChannelsExecute");
  if (UiServices::Current().MessageBox(QStringLiteral("Clear data on all channels?"), QString(),
                                       UiServices::mkConfirmation,
                                       UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes)
    ClearPlot();
}

void TFormPlot::ActionYFullScaleExecute() {
  const TMethodLog log(Logger, "ActionYFullScaleExecute");
  ZoomYAxisToFullScale();
}

void TFormPlot::updateCaption() {
  setWindowTitle(ActiveChannel
                     ? PlotName + ActiveChannelCaption(ActiveChannel->Model.ChannelName, ActiveChannel->ChannelIndex)
                     : PlotName);
}

void TFormPlot::ChannelFileChanged() {
  const TMethodLog log(Logger, "ChannelFileChanged");
  if (!Initialised)
    return;
  updateCaption();
  if (PlotInfo->RoutingUnit)
    PlotInfo->RoutingUnit->ChangeNames();
}

void TFormPlot::SetdBUnits(int dbfs) {
  const TMethodLog log(Logger, "SetdBUnits");
  if (dbfs == dBUnits)
    return;
  dBUnits = dbfs;
  if (!Initialised)
    return;
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->SetdBUnits(dbfs);
}

void TFormPlot::ScrollBarXAxisScroll(int position) {
  const TMethodLog log(Logger, "ScrollBarXAxisScroll");
  if (Logger) {
    Logger->InfoFmt("ScrollPos: %d", position);
    Logger->InfoFmt("Bar Min: %d, Bar Max: %d, Bar Page: %d", ScrollRange.Minimum, ScrollRange.Maximum,
                    ScrollRange.PageSize);
  }
  const double xMin = ScrollRange.XMinAt(position, RunningXMin, RunningXMax, Plot->XAxis().Span());
  if (Logger)
    Logger->InfoFmt("XAxis->Min: %f", xMin);
  // The plot's own minimum event would move the bar back under the thumb.
  const kr::PlotEventDetach hold(Plot->OnXAxisMinChange);
  Plot->XAxis().SetMin(xMin);
}

void TFormPlot::PlotXAxisMinChange(double xMin) {
  SetScrollBarParameters();
  SetScrollBarXAxis(xMin);
}

void TFormPlot::AdvEditXAxisSpanExit() {
  const TMethodLog log(Logger, "AdvEditXAxisSpanExit");
  QLineEdit& edit = *Grids->AdvEditXAxisSpan;
  bool ok = false;
  const double value = QLocale().toDouble(edit.text(), &ok);
  if (!ok)
    return;
  const bool spectrum = PlotType == 2 || PlotType == 6;
  double span = std::max(value, spectrum ? 1.0 : 20.0);
  // At most the end of the data: the end of the view alone would never let
  // a view that starts at 0 grow.
  span = std::min(span, std::max(Plot->XAxis().Max(), RunningXMax));
  double increment = 0.0;
  for (const TFormPlotChannel* channel : Channels)
    if (channel && channel->PlotChannel->Count() > 1)
      increment = std::max(increment, channel->PlotChannel->X(1) - channel->PlotChannel->X(0));
  // Without two points there is no increment to count in: one X unit a sample.
  if (!(increment > 0.0))
    increment = 1.0;
  DefaultXAxisSpan = span * increment;
  Plot->XAxis().SetSpan(DefaultXAxisSpan);
  edit.setText(QLocale().toString(DefaultXAxisSpan, 'g', 12));
  if (Plot->XAxis().Min() < 0.0)
    Plot->XAxis().SetMin(0.0);
  SetScrollBarParameters();
}
