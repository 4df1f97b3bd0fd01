/*
 * Builds the plot popup's two submenus of FFT areas and runs their commands on the channels. Each
 * action carries a number in its data; when triggered, it is handed to a handler that passes a
 * channel method on to areaChannelCommand, for one channel, or areaAllCommand, for all of them.
 * Both then call setAreaControlState, which finds the actions again by object name and enables
 * them to suit the areas present. The names and numbers given in buildAreaMenus are thus what ties
 * the menus to the rest. It must run before the states are updated.
 */
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/plot/PlotSurface.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

// The names and texts of one kind of area: exclusion, or inclusion ("channel
// areas" to the user).
struct AreaKind {
  const char* name;     // in action names
  const char* menu;     // top submenu caption
  const char* menuHint; // top submenu hint
  // This hint and the next four are formats with one %d for the channel number and go through
  // withChannel. The three hints for all channels are used as they stand.
  const char* channelMenuHint;
  const char* addHint;
  const char* removeHint;
  const char* showHint;
  const char* hideHint;
  const char* removeAllHint;
  const char* showAllHint;
  const char* hideAllHint;
};

// The strings are matched to the fields by position, so a field added or moved in AreaKind must be
// added or moved in both tables.
const AreaKind kExclusion{"Exclusion",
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
// Only the action names say Inclusion; the captions and hints speak of channel areas.
const AreaKind kInclusion{"Inclusion",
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

// The format must hold exactly one %d, as the compiler may not check it through this parameter.
// "Show Channel %d exclusion areas" with 3 becomes "Show Channel 3 exclusion areas".
QString withChannel(const char* format, int channel) { return QString::asprintf(format, channel); }

} // namespace

namespace {

using Handler = void (TFormPlot::*)(QObject*);

// The window's handlers of one kind of area, in menu terms.
struct AreaHandlers {
  // One signature for all seven lets a single connection routine serve every action, including
  // those for all channels, whose handlers ignore the argument.
  Handler add, remove, show, hide, removeAll, showAll, hideAll;
};

// The order must follow the fields of AreaHandlers: add, remove, show, hide, then the three for
// all channels. As the types are the same, two swapped entries would still compile and run the
// wrong command.
const AreaHandlers kExclusionHandlers{
    &TFormPlot::ActionFFTExclusionAreaAddExecute,         &TFormPlot::ActionFFTExclusionAreaChannelRemoveExecute,
    &TFormPlot::ActionFFTExclusionAreaChannelShowExecute, &TFormPlot::ActionFFTExclusionAreaChannelHideExecute,
    &TFormPlot::ActionFFTExclusionAreaRemoveAllExecute,   &TFormPlot::ActionFFTExclusionAreaShowAllExecute,
    &TFormPlot::ActionFFTExclusionAreaHideAllExecute};
const AreaHandlers kInclusionHandlers{
    &TFormPlot::ActionFFTInclusionAreaAddExecute,         &TFormPlot::ActionFFTInclusionAreaChannelRemoveExecute,
    &TFormPlot::ActionFFTInclusionAreaChannelShowExecute, &TFormPlot::ActionFFTInclusionAreaChannelHideExecute,
    &TFormPlot::ActionFFTInclusionAreaRemoveAllExecute,   &TFormPlot::ActionFFTInclusionAreaShowAllExecute,
    &TFormPlot::ActionFFTInclusionAreaHideAllExecute};

} // namespace

// Finds actions by object name among the window's children, and gives null if there is none of
// that name.
QAction* TFormPlot::areaAction(const QString& name) const { return findChild<QAction*>(name); }

// The popup menu and its reload submenu must exist already: one becomes the parent of the new
// submenus, the other marks where they go. Exclusion and inclusion are built by the same pass,
// differing in their texts, handlers and the members that receive the menus.
void TFormPlot::buildAreaMenus() {
  for (const AreaKind* kind : {&kExclusion, &kInclusion}) {
    const bool exclusion = kind == &kExclusion;
    const AreaHandlers& handlers = exclusion ? kExclusionHandlers : kInclusionHandlers;
    // The action is captured so that the handler receives it as its sender and can read the
    // channel number from it.
    auto wire = [this](QAction* action, Handler handler) {
      connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    };
    // Making the window the parent gives it ownership and lets areaAction find the action by name.
    // The tag goes into the action's data, where areaChannelCommand reads it.
    auto makeAction = [this](const QString& name, const QString& caption, const QString& hint, int tag, bool enabled) {
      auto* action = new QAction(caption, this);
      action->setObjectName(name);
      action->setToolTip(hint);
      action->setStatusTip(hint);
      action->setData(tag);
      action->setEnabled(enabled);
      FFTAreaActions.push_back(action);
      return action;
    };
    // The parent gives ownership but does not put the submenu into the popup; insertMenu does that
    // at the end.
    QMenu* top = new QMenu(QString::fromUtf8(kind->menu), AdvPopupMenuPlot);
    top->menuAction()->setToolTip(QString::fromUtf8(kind->menuHint));
    // Qt menus do not show their actions' tool tips unless this is switched on.
    top->setToolTipsVisible(true);
    top->setEnabled(false);
    // Gives "ActionFFTExclusionArea" or "ActionFFTInclusionArea". setAreaControlState spells out
    // the same two prefixes, so a change here has to be made there too.
    const QString prefix = QStringLiteral("ActionFFT%1Area").arg(QString::fromUtf8(kind->name));
    // The three actions for all channels share tag 5, outside the channel numbers 1 to 4. Their
    // handlers do not read it.
    QAction* showAll = makeAction(prefix + "ShowAll", "Show All", kind->showAllHint, 5, false);
    QAction* hideAll = makeAction(prefix + "HideAll", "Hide All", kind->hideAllHint, 5, false);
    QAction* removeAll = makeAction(prefix + "RemoveAll", "Remove All", kind->removeAllHint, 5, false);
    wire(showAll, handlers.showAll);
    wire(hideAll, handlers.hideAll);
    wire(removeAll, handlers.removeAll);
    top->addAction(showAll);
    top->addAction(hideAll);
    top->addSeparator();
    top->addAction(removeAll);
    top->addSeparator();
    auto& channelMenus = exclusion ? PopupMenuPlotFFTExclusionAreaChannel : PopupMenuPlotFFTInclusionAreaChannel;
    for (int n = 1; n <= 4; ++n) {
      QMenu* menu = top->addMenu(QStringLiteral("Channel %1").arg(n));
      menu->menuAction()->setToolTip(withChannel(kind->channelMenuHint, n));
      menu->setToolTipsVisible(true);
      // Stays off until updateAreaChannelMenus finds points in the channel.
      menu->setEnabled(false);
      // Channel numbers start at 1 and the array at 0, so channel 1's menu is in element 0.
      channelMenus[static_cast<std::size_t>(n - 1)] = menu;
      // For channel 2 and exclusion this is "ActionFFTExclusionAreaChannel2"; "Show", "Hide",
      // "Add" or "Remove" completes the name.
      const QString channel = prefix + QStringLiteral("Channel%1").arg(n);
      QAction* show = makeAction(channel + "Show", "Show", withChannel(kind->showHint, n), n, false);
      QAction* hide = makeAction(channel + "Hide", "Hide", withChannel(kind->hideHint, n), n, false);
      // Add is enabled from the start and setAreaControlState leaves it so, because a first area
      // can be added when there are none. The submenu around it decides whether it can be reached.
      QAction* add = makeAction(channel + "Add", "Add", withChannel(kind->addHint, n), n, true);
      QAction* remove = makeAction(channel + "Remove", "Remove", withChannel(kind->removeHint, n), n, false);
      wire(show, handlers.show);
      wire(hide, handlers.hide);
      wire(add, handlers.add);
      wire(remove, handlers.remove);
      menu->addAction(show);
      menu->addAction(hide);
      menu->addSeparator();
      menu->addAction(add);
      menu->addAction(remove);
    }
    (exclusion ? PopupMenuPlotFFTExclusionAreas : PopupMenuPlotFFTInclusionAreas) = top;
  }
  // Each insertion goes directly before the same action, so the calls appear in the order made:
  // exclusion areas, channel areas, a separator, then the reload submenu.
  QAction* before = PopupMenuReloadImported->menuAction();
  AdvPopupMenuPlot->insertMenu(before, PopupMenuPlotFFTExclusionAreas);
  AdvPopupMenuPlot->insertMenu(before, PopupMenuPlotFFTInclusionAreas);
  AdvPopupMenuPlot->insertSeparator(before);
}

// Runs one channel method for the channel whose number the sender carries. A sender that is not an
// action runs nothing, but the menu states are still brought up to date.
void TFormPlot::areaChannelCommand(bool exclusion, QObject* sender, void (TFormPlotChannel::*operation)()) {
  if (auto* action = qobject_cast<QAction*>(sender)) {
    // With four channels, tag 3 picks Channels[2]; tag 5 is out of range and logged. Data that is
    // no number reads as 0 and is refused likewise.
    const int tag = action->data().toInt();
    TFormPlotChannel* channel =
        tag >= 1 && tag <= static_cast<int>(Channels.size()) ? Channels[static_cast<std::size_t>(tag - 1)] : nullptr;
    if (channel)
      (channel->*operation)();
    else if (Logger)
      Logger->ErrorFmt("Can't find object for channel %d", tag);
  }
  // Runs after the operation, since the counts and visibility it reads may just have changed.
  setAreaControlState(exclusion);
}

// An empty slot is logged by its channel number and skipped, so the other channels still get the
// command. The states are refreshed once, after the last channel.
void TFormPlot::areaAllCommand(bool exclusion, void (TFormPlotChannel::*operation)()) {
  for (std::size_t i = 0; i < Channels.size(); ++i) {
    if (Channels[i])
      (Channels[i]->*operation)();
    else if (Logger)
      Logger->ErrorFmt("Can't find object for channel %d", static_cast<int>(i + 1));
  }
  setAreaControlState(exclusion);
}

// These handlers only pair a flag with a channel method. The two must be of the same kind: the
// flag picks which menu's states are refreshed, so a mismatch would leave the changed kind's menu
// out of date.
void TFormPlot::ActionFFTExclusionAreaAddExecute(QObject* sender) {
  areaChannelCommand(true, sender, &TFormPlotChannel::AddFFTExclusionArea);
}
void TFormPlot::ActionFFTExclusionAreaChannelRemoveExecute(QObject* sender) {
  areaChannelCommand(true, sender, &TFormPlotChannel::RemoveFFTExclusionAreas);
}
void TFormPlot::ActionFFTExclusionAreaChannelShowExecute(QObject* sender) {
  areaChannelCommand(true, sender, &TFormPlotChannel::ShowFFTExclusionAreas);
}
void TFormPlot::ActionFFTExclusionAreaChannelHideExecute(QObject* sender) {
  areaChannelCommand(true, sender, &TFormPlotChannel::HideFFTExclusionAreas);
}
void TFormPlot::ActionFFTInclusionAreaAddExecute(QObject* sender) {
  areaChannelCommand(false, sender, &TFormPlotChannel::AddFFTInclusionArea);
}
void TFormPlot::ActionFFTInclusionAreaChannelRemoveExecute(QObject* sender) {
  areaChannelCommand(false, sender, &TFormPlotChannel::RemoveFFTInclusionAreas);
}
void TFormPlot::ActionFFTInclusionAreaChannelShowExecute(QObject* sender) {
  areaChannelCommand(false, sender, &TFormPlotChannel::ShowFFTInclusionAreas);
}
void TFormPlot::ActionFFTInclusionAreaChannelHideExecute(QObject* sender) {
  areaChannelCommand(false, sender, &TFormPlotChannel::HideFFTInclusionAreas);
}

// The sender is unnamed because the command goes to every channel and needs no number.
void TFormPlot::ActionFFTExclusionAreaRemoveAllExecute(QObject*) {
  areaAllCommand(true, &TFormPlotChannel::RemoveFFTExclusionAreas);
}
void TFormPlot::ActionFFTExclusionAreaShowAllExecute(QObject*) {
  areaAllCommand(true, &TFormPlotChannel::ShowFFTExclusionAreas);
}
void TFormPlot::ActionFFTExclusionAreaHideAllExecute(QObject*) {
  areaAllCommand(true, &TFormPlotChannel::HideFFTExclusionAreas);
}
void TFormPlot::ActionFFTInclusionAreaRemoveAllExecute(QObject*) {
  areaAllCommand(false, &TFormPlotChannel::RemoveFFTInclusionAreas);
}
void TFormPlot::ActionFFTInclusionAreaShowAllExecute(QObject*) {
  areaAllCommand(false, &TFormPlotChannel::ShowFFTInclusionAreas);
}
void TFormPlot::ActionFFTInclusionAreaHideAllExecute(QObject*) {
  areaAllCommand(false, &TFormPlotChannel::HideFFTInclusionAreas);
}

void TFormPlot::SetExclusionControlState() { setAreaControlState(true); }
void TFormPlot::SetInclusionControlState() { setAreaControlState(false); }

// Works the states out afresh from the channels instead of tracking changes, so it can be called
// at any time after buildAreaMenus.
void TFormPlot::setAreaControlState(bool exclusion) {
  const QString prefix =
      exclusion ? QStringLiteral("ActionFFTExclusionArea") : QStringLiteral("ActionFFTInclusionArea");
  int total = 0;
  int shown = 0;
  for (std::size_t i = 0; i < Channels.size(); ++i) {
    const TFormPlotChannel* channel = Channels[i];
    if (channel == nullptr) {
      if (Logger)
        Logger->ErrorFmt("Can't find object for channel %d", static_cast<int>(i + 1));
      continue;
    }
    // A channel without points adds nothing to the totals, and its own actions keep their last
    // state; updateAreaChannelMenus disables the submenu that holds them.
    if (channel->PlotChannel->Count() == 0)
      continue;
    const int count = exclusion ? channel->GetExclusionMaskCount() : channel->GetInclusionMaskCount();
    const bool visible = exclusion ? channel->GetExclusionMasksVisible() : channel->GetInclusionMasksVisible();
    total += count;
    if (visible)
      ++shown;
    // The name is built from the channel's own ChannelIndex, not its slot, so that index must
    // count from 1 like the names in buildAreaMenus. If no action matches, the step is skipped.
    const QString name = prefix + QStringLiteral("Channel%1").arg(channel->ChannelIndex);
    if (QAction* remove = areaAction(name + "Remove"))
      remove->setEnabled(count > 0);
    // Two hidden areas give Show and Remove enabled and Hide disabled; once they are visible, Show
    // and Hide change places.
    if (QAction* show = areaAction(name + "Show"))
      show->setEnabled(count > 0 && !visible);
    if (QAction* hide = areaAction(name + "Hide"))
      hide->setEnabled(visible);
  }
  // These lookups are used without a check, so the actions for all channels must have been
  // created.
  areaAction(prefix + "RemoveAll")->setEnabled(total > 0);
  areaAction(prefix + "ShowAll")->setEnabled(shown < total);
  areaAction(prefix + "HideAll")->setEnabled(shown > 0);
}

// Decides whether a channel's submenus can be opened, while setAreaControlState handles the
// actions inside them. Both kinds follow the same test: a channel that is absent or has no points
// gets neither.
void TFormPlot::updateAreaChannelMenus() {
  for (std::size_t i = 0; i < 4; ++i) {
    // There are four submenus whatever the number of channels, so the index is checked before
    // Channels is read.
    const TFormPlotChannel* channel = i < Channels.size() ? Channels[i] : nullptr;
    const bool hasPoints = channel && channel->PlotChannel->Count() > 0;
    PopupMenuPlotFFTExclusionAreaChannel[i]->setEnabled(hasPoints);
    PopupMenuPlotFFTInclusionAreaChannel[i]->setEnabled(hasPoints);
  }
}
