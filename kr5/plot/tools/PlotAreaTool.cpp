/*
 * Builds the submenu for one kind of FFT area and carries out its commands on the plot window's
 * channels. AddMenuRows has to come first: it finds the submenu and makes the actions, which
 * belong to the window and are looked up later by object name. A triggered action reaches
 * channelCommand or allCommand, which call a TFormPlotChannel method through a member pointer
 * picked by the kind. Both finish in SetControlState, which recounts the areas and sets the
 * enabled states again. DataChanged and PlotTypeChanged open or close the submenus as the data and
 * the plot type change.
 */
#include "kr5/plot/tools/PlotAreaTool.h"

#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QMenu>

namespace {

// The names and texts of one kind of area.
struct AreaTexts {
  // Becomes part of the object names, so it has to agree with the two prefixes written out in
  // SetControlState.
  const char* name;     // in action and menu names
  const char* menu;     // the submenu's caption
  const char* menuHint; // the submenu's hint
  // The five hints from here to hideHint are printf formats with one %d for the channel number;
  // the other texts are used as they stand.
  const char* channelMenuHint;
  const char* addHint;
  const char* removeHint;
  const char* showHint;
  const char* hideHint;
  const char* removeAllHint;
  const char* showAllHint;
  const char* hideAllHint;
};

const AreaTexts kExclusion{"Exclusion",
                           "FFT Exclusion Areas",
                           "Add an FFT exclusion area to the plot",
                           "Add an FFT exclusion area to Channel %d",
                           "Add an FFT exclusion area to Channel %d",
                           "Remove all FFT exclusion areas from Channel %d",
                           "Show Channel %d exclusion areas",
                           "Hide Channel %d exclusion areas",
                           "Remove all FFT exclusion areas from all channels",
                           "Show exclusion areas for all channels",
                           "Hide exclusion areas for all channels"};
const AreaTexts kInclusion{"Inclusion",
                           "FFT Channel Areas",
                           "Add an FFT Channel area to the plot",
                           "Add an FFT channel area to Channel %d",
                           "Add an FFT channel area to Channel %d",
                           "Remove all FFT channel areas from Channel %d",
                           "Show Channel %d channel areas",
                           "Hide Channel %d channel areas",
                           "Remove all FFT channel areas from all channels",
                           "Show channel areas for all channels",
                           "Hide channel areas for all channels"};

// The format must take exactly one int, as the per-channel hints do: "Show Channel %d exclusion
// areas" with 2 gives "Show Channel 2 exclusion areas".
QString withChannel(const char* format, int channel) { return QString::asprintf(format, channel); }

// A kind's channel operations, in menu terms.
struct AreaOperations {
  // All four share one signature, so channelCommand and allCommand can run any of them without
  // knowing the kind of area.
  void (TFormPlotChannel::*add)();
  void (TFormPlotChannel::*remove)();
  void (TFormPlotChannel::*show)();
  void (TFormPlotChannel::*hide)();
};

const AreaOperations kExclusionOperations{
    &TFormPlotChannel::AddFFTExclusionArea, &TFormPlotChannel::RemoveFFTExclusionAreas,
    &TFormPlotChannel::ShowFFTExclusionAreas, &TFormPlotChannel::HideFFTExclusionAreas};
const AreaOperations kInclusionOperations{
    &TFormPlotChannel::AddFFTInclusionArea, &TFormPlotChannel::RemoveFFTInclusionAreas,
    &TFormPlotChannel::ShowFFTInclusionAreas, &TFormPlotChannel::HideFFTInclusionAreas};

} // namespace

PlotAreaTool::PlotAreaTool(TFormPlot& window, kr::PlotSurface& surface, Kind kind)
    : PlotTool(window, surface), AreaKind(kind) {}

// Works because makeAction parents each action to the window and names it. Returns null when no
// action has the name.
QAction* PlotAreaTool::areaAction(const QString& name) const { return window_.findChild<QAction*>(name); }

void PlotAreaTool::AddMenuRows(QMenu& menu) {
  const AreaTexts& texts = exclusion() ? kExclusion : kInclusion;
  const QString prefix = QStringLiteral("ActionFFT%1Area").arg(QString::fromUtf8(texts.name));
  // The submenu must already be in the menu under this name, for example
  // PopupMenuPlotFFTExclusionAreas. Without it no command is made, and Menu and ChannelMenus stay
  // null.
  Menu = menu.findChild<QMenu*>(QStringLiteral("PopupMenuPlotFFT%1Areas").arg(QString::fromUtf8(texts.name)));
  if (Menu == nullptr)
    return;
  Menu->menuAction()->setToolTip(QString::fromUtf8(texts.menuHint));
  Menu->setToolTipsVisible(true);
  // Closed until PlotTypeChanged reports a spectrum type.
  Menu->setEnabled(false);
  // The tag is the action's channel number, which channelCommand reads back from the action's
  // data. The all-channel commands ignore their sender, so their tag of 5 selects no channel.
  auto makeAction = [this](const QString& name, const char* caption, const QString& hint, int tag, bool enabled,
                           auto run) {
    auto* action = new QAction(QString::fromUtf8(caption), &window_);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setData(tag);
    action->setEnabled(enabled);
    // scope_ is the connection's context object: the connection ends with it, while the action
    // itself belongs to the window. The action is passed on as the sender.
    QObject::connect(action, &QAction::triggered, &scope_, [this, action, run] { run(action); });
    AreaActions.push_back(action);
    return action;
  };
  Menu->addAction(
      makeAction(prefix + "ShowAll", "Show All", texts.showAllHint, 5, false, [this](QObject*) { ShowAllExecute(); }));
  Menu->addAction(
      makeAction(prefix + "HideAll", "Hide All", texts.hideAllHint, 5, false, [this](QObject*) { HideAllExecute(); }));
  Menu->addSeparator();
  Menu->addAction(makeAction(prefix + "RemoveAll", "Remove All", texts.removeAllHint, 5, false,
                             [this](QObject*) { RemoveAllExecute(); }));
  Menu->addSeparator();
  // Channels count from 1 in names, hints and tags but from 0 in ChannelMenus, so channel 3 has
  // tag 3 and sits in ChannelMenus[2].
  for (int n = 1; n <= 4; ++n) {
    QMenu* channelMenu = Menu->addMenu(QStringLiteral("Channel %1").arg(n));
    channelMenu->menuAction()->setToolTip(withChannel(texts.channelMenuHint, n));
    channelMenu->setToolTipsVisible(true);
    channelMenu->setEnabled(false);
    ChannelMenus[static_cast<std::size_t>(n - 1)] = channelMenu;
    const QString channel = prefix + QStringLiteral("Channel%1").arg(n);
    channelMenu->addAction(makeAction(channel + "Show", "Show", withChannel(texts.showHint, n), n, false,
                                      [this](QObject* sender) { ChannelShowExecute(sender); }));
    channelMenu->addAction(makeAction(channel + "Hide", "Hide", withChannel(texts.hideHint, n), n, false,
                                      [this](QObject* sender) { ChannelHideExecute(sender); }));
    channelMenu->addSeparator();
    // Add is the one command enabled from the start, because it needs no existing area.
    channelMenu->addAction(makeAction(channel + "Add", "Add", withChannel(texts.addHint, n), n, true,
                                      [this](QObject* sender) { AddExecute(sender); }));
    channelMenu->addAction(makeAction(channel + "Remove", "Remove", withChannel(texts.removeHint, n), n, false,
                                      [this](QObject* sender) { ChannelRemoveExecute(sender); }));
  }
}

// Each channel's submenu is there while its channel holds points.
void PlotAreaTool::DataChanged(bool) {
  // There are four submenus however many channels the window has; an index past the end of
  // Channels counts as no channel and disables its submenu. The decision rests on each channel's
  // own point count, so the flag passed in is not used.
  for (std::size_t i = 0; i < ChannelMenus.size(); ++i) {
    const TFormPlotChannel* channel = i < window_.Channels.size() ? window_.Channels[i] : nullptr;
    if (ChannelMenus[i])
      ChannelMenus[i]->setEnabled(channel && channel->PlotChannel->Count() > 0);
  }
}

void PlotAreaTool::PlotTypeChanged(const PlotTypeRow& type) {
  if (Menu)
    Menu->setEnabled(type.Spectrum());
  for (QAction* action : AreaActions)
    action->setEnabled(type.Spectrum());
}

// Expects an action with a channel number in its data. Any other sender runs no operation, though
// the enabled states are still refreshed. Data that holds no number reads as 0, which the range
// test turns away.
void PlotAreaTool::channelCommand(QObject* sender, Operation operation) {
  if (auto* action = qobject_cast<QAction*>(sender)) {
    const int tag = action->data().toInt();
    const std::vector<TFormPlotChannel*>& channels = window_.Channels;
    // Tag 1 is Channels[0]. With two channels in the window, tag 3 is out of range, gives null and
    // is logged.
    TFormPlotChannel* channel =
        tag >= 1 && tag <= static_cast<int>(channels.size()) ? channels[static_cast<std::size_t>(tag - 1)] : nullptr;
    if (channel)
      (channel->*operation)();
    else if (logger_)
      logger_->ErrorFmt("Can't find object for channel %d", tag);
  }
  SetControlState();
}

// A missing channel is logged and the loop goes on, so the others still get the operation. The
// states are refreshed once, after the last channel.
void PlotAreaTool::allCommand(Operation operation) {
  const std::vector<TFormPlotChannel*>& channels = window_.Channels;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (channels[i])
      (channels[i]->*operation)();
    else if (logger_)
      logger_->ErrorFmt("Can't find object for channel %d", static_cast<int>(i + 1));
  }
  SetControlState();
}

void PlotAreaTool::AddExecute(QObject* sender) {
  channelCommand(sender, (exclusion() ? kExclusionOperations : kInclusionOperations).add);
}
void PlotAreaTool::ChannelRemoveExecute(QObject* sender) {
  channelCommand(sender, (exclusion() ? kExclusionOperations : kInclusionOperations).remove);
}
void PlotAreaTool::ChannelShowExecute(QObject* sender) {
  channelCommand(sender, (exclusion() ? kExclusionOperations : kInclusionOperations).show);
}
void PlotAreaTool::ChannelHideExecute(QObject* sender) {
  channelCommand(sender, (exclusion() ? kExclusionOperations : kInclusionOperations).hide);
}
void PlotAreaTool::RemoveAllExecute() {
  allCommand((exclusion() ? kExclusionOperations : kInclusionOperations).remove);
}
void PlotAreaTool::ShowAllExecute() { allCommand((exclusion() ? kExclusionOperations : kInclusionOperations).show); }
void PlotAreaTool::HideAllExecute() { allCommand((exclusion() ? kExclusionOperations : kInclusionOperations).hide); }

// Derives the states from each channel's area count and visibility. A missing channel, or one
// without points, is passed over: its actions keep their states and it adds nothing to the totals.
void PlotAreaTool::SetControlState() {
  const QString prefix =
      exclusion() ? QStringLiteral("ActionFFTExclusionArea") : QStringLiteral("ActionFFTInclusionArea");
  int total = 0;
  int shown = 0;
  const std::vector<TFormPlotChannel*>& channels = window_.Channels;
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const TFormPlotChannel* channel = channels[i];
    if (channel == nullptr) {
      if (logger_)
        logger_->ErrorFmt("Can't find object for channel %d", static_cast<int>(i + 1));
      continue;
    }
    if (channel->PlotChannel->Count() == 0)
      continue;
    const int count = exclusion() ? channel->GetExclusionMaskCount() : channel->GetInclusionMaskCount();
    const bool visible = exclusion() ? channel->GetExclusionMasksVisible() : channel->GetInclusionMasksVisible();
    total += count;
    if (visible)
      ++shown;
    // The number must be the one AddMenuRows used, counted from 1, to give names such as
    // ActionFFTExclusionAreaChannel1Remove.
    const QString name = prefix + QStringLiteral("Channel%1").arg(channel->ChannelIndex);
    if (QAction* remove = areaAction(name + "Remove"))
      remove->setEnabled(count > 0);
    // With three hidden areas the count is 3 and visible is false, so Show and Remove are enabled
    // and Hide is not. Once they are shown, Show and Hide change places.
    if (QAction* show = areaAction(name + "Show"))
      show->setEnabled(count > 0 && !visible);
    if (QAction* hide = areaAction(name + "Hide"))
      hide->setEnabled(visible);
  }
  // AddMenuRows must have made the all-channel actions before this point.
  areaAction(prefix + "RemoveAll")->setEnabled(total > 0);
  areaAction(prefix + "ShowAll")->setEnabled(shown < total);
  areaAction(prefix + "HideAll")->setEnabled(shown > 0);
}
