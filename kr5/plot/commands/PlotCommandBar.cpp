/*
 * Turns the command and menu tables into live Qt objects. The constructor makes one action per
 * command, then builds the menus recursively from those without a parent; fillToolBar is a
 * separate later call that reuses the same actions, so a menu item and its button share one
 * enabled and checked state. Commands and actions are matched by index throughout.
 */
#include "kr5/plot/commands/PlotCommandBar.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

// Both tables are kept by reference, so they must outlive this object and keep their order and
// size.
PlotCommandBar::PlotCommandBar(QWidget& window, Session& session, const std::vector<Command>& commands,
                               const std::vector<MenuEntry>& menus)
    : window_(window), session_(session), commands_(commands), menuEntries_(menus) {
  for (const Command& command : commands_) {
    auto* action = new QAction(QString::fromUtf8(command.caption), &window_);
    action->setObjectName(QString::fromUtf8(command.id));
    if (*command.shortcut)
      action->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(command.shortcut)));
    // The plot's keys are its own while it has the focus: another plot
    // window, or the main window, keeps its commands.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(QString::fromUtf8(command.hint));
    action->setStatusTip(QString::fromUtf8(command.hint));
    action->setCheckable(command.checkable);
    if (command.tool.icon)
      action->setIcon(command.tool.icon(window_));
    // A command without a condition counts as on. The condition is evaluated once, here; later
    // changes of state do not reach the action through this code.
    const bool on = !command.enabledWhen.condition || command.enabledWhen.condition(context(action));
    // A command with nothing to run stays visible but greyed out.
    action->setEnabled(on && command.run);
    action->setVisible(on || !command.enabledWhen.hidden);
    // A check command runs on its toggle: a click toggles and triggers, a
    // screen reader only toggles.
    if (command.run)
      QObject::connect(action, command.checkable ? &QAction::toggled : &QAction::triggered, &window_,
                       [this, run = command.run, action] { run(context(action)); });
    window_.addAction(action);
    actions_.push_back(action);
  }
  // Must follow the loop above, since fillMenu reads actions_ by command index.
  for (const MenuEntry& entry : menuEntries_)
    if (!entry.parent) {
      auto* top = new QMenu(QString::fromUtf8(entry.title), &window_);
      top->setObjectName(QString::fromUtf8(entry.id));
      menus_[entry.id] = top;
      fillMenu(entry.id, top);
    }
}

void PlotCommandBar::fillMenu(const char* id, QMenu* menu) {
  struct Item {
    int group;
    const MenuEntry* submenu;
    QAction* action;
  };
  std::vector<Item> items;
  for (const MenuEntry& entry : menuEntries_)
    if (entry.parent && std::string_view(entry.parent) == id)
      items.push_back({entry.group, &entry, nullptr});
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (commands_[i].menu.menu && std::string_view(commands_[i].menu.menu) == id)
      items.push_back({commands_[i].menu.group, nullptr, actions_[i]});
  // The sort must be stable: within a group it keeps the order in which the items were collected.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.group < b.group; });
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && items[i].group != items[i - 1].group)
      menu->addSeparator();
    if (items[i].submenu) {
      QMenu* submenu = menu->addMenu(QString::fromUtf8(items[i].submenu->title));
      submenu->setObjectName(QString::fromUtf8(items[i].submenu->id));
      menus_[items[i].submenu->id] = submenu;
      fillMenu(items[i].submenu->id, submenu);
    } else {
      menu->addAction(items[i].action);
    }
  }
}

QAction* PlotCommandBar::action(std::string_view id) const {
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (id == commands_[i].id)
      return actions_[i];
  return nullptr;
}

QMenu* PlotCommandBar::menu(std::string_view id) const {
  const auto found = menus_.find(id);
  return found == menus_.end() ? nullptr : found->second;
}

void PlotCommandBar::fillToolBar(QToolBar& bar) const {
  // Remembers the last command that got a button, so commands without one cause no separator.
  // Nothing is sorted here: buttons of one group must be neighbours in the table.
  const ToolPlace* last = nullptr;
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const ToolPlace& place = commands_[i].tool;
    if (!place.button)
      continue;
    if (last && last->group != place.group)
      bar.addSeparator();
    last = &place;
    bar.addAction(actions_[i]);
    // The tool bar creates the button in addAction, so it can only be named afterwards.
    bar.widgetForAction(actions_[i])->setObjectName(QString::fromUtf8(place.button));
  }
}
