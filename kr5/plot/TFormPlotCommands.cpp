// The plot window's commands on its channels, its caption, its dB units,
// the keys it keeps for itself and the data actions' states.
#include "kr5/plot/TFormPlot.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/channels/TFormPlotChannelsPanel.h"
#include "kr5/channels/TPlotInfo.h"
#include "kr5/channels/TPlotRoutingRow.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "kr5/plot/ActiveChannelCaption.h"
#include "kr5/plot/tools/PlotAreaTool.h"
#include "kr5/plot/tools/PlotReadoutTool.h"
#include "kr5/plot/tools/PlotTool.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// A missing action counts as disabled, so callers need no null check of their own.
bool enabled(const QAction* action) { return action && action->isEnabled(); }

// Whether the board manager's last scan found a DAC to send a channel to.
bool dacAvailable(Session& session) {
  // The signal's receiver writes its answer through the pointer, so it must run before emit
  // returns. With no receiver the count stays 0 and the result is false.
  int dacs = 0;
  emit session.dacDeviceCountRequested(&dacs);
  return dacs > 0;
}

} // namespace

// 0 stands for the active channel, and 3 means Channels[2]. Null comes back for a number out of
// range, for no active channel or for an empty slot, so callers must check.
TFormPlotChannel* TFormPlot::channelNumbered(int number) const {
  if (number == 0)
    return ActiveChannel;
  if (number < 1 || number > static_cast<int>(Channels.size()))
    return nullptr;
  return Channels[static_cast<std::size_t>(number - 1)];
}

// Ctrl with a letter runs a command of a tool or of the window; without
// Ctrl the digits pick channels (0 switches the channels panel's hiding).
void TFormPlot::PlotKeyDown(QObject*, int& key, Qt::KeyboardModifiers shift) {
  const TMethodLog log(Logger, "PlotKeyDown");
  // Ctrl with a digit is dealt with before the tools see it, and ends here even if no action
  // matches. Entry 0 is the active channel's reimport, the others go by channel number.
  if ((shift & Qt::ControlModifier) && key >= Qt::Key_0 && key <= Qt::Key_9) {
    const std::size_t entry = static_cast<std::size_t>(key - Qt::Key_0);
    if (entry < ReimportActions.size() && static_cast<int>(entry) <= PlotInfo->ChannelCount)
      ActionReimportChannelDataExecute(ReimportActions[entry]);
    return;
  }
  // A tool claims the key by setting it to 0 through the reference, and the tools after it are
  // then passed over.
  for (const auto& each : tools_)
    if (key != 0)
      each->KeyDown(key, shift);
  if (key == 0)
    return;
  if (shift & Qt::ControlModifier) {
    const char* command = key == Qt::Key_D   ? "ActionSendToDAC"
                          : key == Qt::Key_F ? "ActionFFT"
                          : key == Qt::Key_H ? "ActionHistogram"
                          : key == Qt::Key_T ? "ActionTimeDomain"
                                             : nullptr;
    // Other Ctrl combinations leave key as it is, so the caller can still use them.
    if (command == nullptr)
      return;
    if (QAction* action = Action(command); enabled(action))
      action->trigger();
    // The key counts as used even if its action was disabled and nothing ran.
    key = 0;
    return;
  }
  if (key == Qt::Key_0) {
    if (ChannelsPanel)
      ChannelsPanel->ToggleAutoHideState();
  } else if (key >= Qt::Key_1 && key <= Qt::Key_9) {
    // ChannelCount and the size of Channels are both checked, as the number must be within each
    // before the slot is read.
    const int number = key - Qt::Key_0;
    if (number <= PlotInfo->ChannelCount && number <= static_cast<int>(Channels.size()) && Channels[number - 1])
      Channels[number - 1]->ActionSelectedExecute(nullptr);
  }
}

void TFormPlot::ActionReimportChannelDataExecute(QAction* sender) {
  const TMethodLog log(Logger, "ActionReimportChannelDataExecute");
  if (sender == nullptr)
    return;
  // The action's data is a channel number, 0 for the active one. No channel and no import file end
  // the same way, with a beep.
  TFormPlotChannel* channel = channelNumbered(sender->data().toInt());
  const QString name = channel ? channel->Model.ImportFileName : QString();
  if (name.isEmpty()) {
    QApplication::beep();
    return;
  }
  // The file may have gone since ChannelDataChanged last enabled the action, so it is looked for
  // again.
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
  emit session_.channelSendToDACRequested(ActiveChannel);
}

void TFormPlot::hardwareChangedCallback() {
  const TMethodLog log(Logger, "HardwareChangedCallback");
  if (dacAvailable(session_))
    Action("ActionSendToDAC")->setEnabled(true);
}

void TFormPlot::ActionClearChannelsExecute() {
  const TMethodLog log(Logger, "ActionClearChannelsExecute");
  // Any answer but Yes, including closing the box, leaves the data alone.
  if (UiServices::Current().MessageBox(QStringLiteral("Clear data on all channels?"), QString(),
                                       UiServices::mkConfirmation,
                                       UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes)
    ClearPlot();
}

// Empties the channels but refreshes no action or menu; ClearPlot does that afterwards.
void TFormPlot::clearChannelData() {
  const TMethodLog log(Logger, "ClearChannelData");
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->Clear();
}

// The channels are emptied first because ChannelDataChanged counts their points again at the end.
// It then finds 0 and switches the data actions off.
void TFormPlot::ClearPlot() {
  const TMethodLog log(Logger, "ClearPlot");
  clearChannelData();
  PlotPointCount = 0;
  Action("ActionPlotReadouts")->setChecked(false);
  ExecuteModeAction(kTimeDomainPlot);
  SetPlotNames();
  ChannelDataChanged(nullptr);
}

// The plot types stay to be chosen without data, so that a capture can go
// straight into the view asked for.
void TFormPlot::setDataActionsEnabled(bool hasPoints) {
  Action("ActionClearChannels")->setEnabled(hasPoints);
  for (const auto& each : tools_)
    each->DataChanged(hasPoints);
  if (!hasPoints) {
    Action("ActionSendToDAC")->setEnabled(false);
    // The type buttons act on their toggle: only show the type the plot has.
    checkPlotTypeAction();
    return;
  }
  // Sending needs both points to send and a DAC to receive them.
  Action("ActionSendToDAC")->setEnabled(dacAvailable(session_));
}

// Recounts over all channels whichever one changed; null means no particular channel.
// PlotPointCount is the longest channel's count, not the sum: 0, 500 and 1200 points give 1200.
void TFormPlot::ChannelDataChanged(TFormPlotChannel* channel) {
  const TMethodLog log(Logger, "ChannelDataChanged");
  PlotPointCount = 0;
  for (const TFormPlotChannel* each : Channels)
    if (each)
      PlotPointCount = std::max(PlotPointCount, static_cast<int>(each->PlotChannel->Count()));

  bool anyReimport = false;
  // Starts at 1 because entry 0 belongs to the active channel and is set below. Entry i is for
  // Channels[i - 1] and needs an import file that still exists.
  for (std::size_t i = 1; i < ReimportActions.size(); ++i) {
    const TFormPlotChannel* owner = i <= Channels.size() ? Channels[i - 1] : nullptr;
    const QString name = owner ? owner->Model.ImportFileName : QString();
    const bool available = !name.isEmpty() && QFileInfo::exists(name);
    ReimportActions[i]->setEnabled(available);
    anyReimport = anyReimport || available;
  }
  if (!ReimportActions.empty()) {
    const QString active = ActiveChannel ? ActiveChannel->Model.ImportFileName : QString();
    ReimportActions.front()->setEnabled(!active.isEmpty() && QFileInfo::exists(active));
  }
  Menu("PopupMenuReloadImported")->setEnabled(anyReimport);
  if (Logger)
    Logger->InfoFmt("Plot data points: %d", PlotPointCount);
  setDataActionsEnabled(PlotPointCount > 0);
  // With no channel to hand to the zoom tool, only its scroll bars are brought up to date.
  if (channel == nullptr) {
    Zoom().SetScrollBarParameters();
    return;
  }
  if (Logger)
    Logger->InfoFmt("Channel No: %d", channel->ChannelIndex);
  Zoom().ChannelDataChanged(*channel);
}

void TFormPlot::UpdateCaption() {
  setWindowTitle(ActiveChannel
                     ? PlotName + ActiveChannelCaption(ActiveChannel->Model.ChannelName, ActiveChannel->ChannelIndex)
                     : PlotName);
}

void TFormPlot::channelFileChanged() {
  const TMethodLog log(Logger, "ChannelFileChanged");
  // Before the window is initialised the call does nothing.
  if (!Initialised)
    return;
  UpdateCaption();
  if (PlotInfo->RoutingUnit)
    PlotInfo->RoutingUnit->ChangeNames();
}

void TFormPlot::SetdBUnits(int dbfs) {
  const TMethodLog log(Logger, "SetdBUnits");
  if (dbfs == PlotContext.dBUnits)
    return;
  // Stored before the Initialised test, so a unit set early is kept though titles and channels are
  // not yet updated. The comparison above skips all work when the unit is unchanged.
  PlotContext.dBUnits = dbfs;
  if (!Initialised)
    return;
  setAxisTitles();
  for (TFormPlotChannel* channel : Channels)
    if (channel)
      channel->SetdBUnits(dbfs);
}

void TFormPlot::ReadoutChanged() { ReadoutBox().ReadoutChanged(); }
void TFormPlot::SetExclusionControlState() { ExclusionAreas().SetControlState(); }
void TFormPlot::SetInclusionControlState() { InclusionAreas().SetControlState(); }
