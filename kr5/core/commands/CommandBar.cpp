/*
 * Builds a window's actions, menus and tool bar buttons from tables of commands and menu entries.
 * The constructor makes one action for each command, then the top menus, and fillMenu descends
 * from these into their submenus. Menus and tool bars show the same QAction objects, so enabling
 * or checking an action changes it everywhere at once. actions_ runs parallel to commands_, and
 * the lookups by id or action rely on that shared index.
 */
#include "kr5/core/commands/CommandBar.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

CommandBar::CommandBar(QWidget& window, Session& session, const std::vector<Command>& commands,
                       const std::vector<MenuEntry>& menus, Qt::ShortcutContext keys)
    : window_(window), session_(session), commands_(commands), menuEntries_(menus) {
  for (const Command& command : commands_) {
    auto* action = new QAction(QString::fromUtf8(command.caption), &window_);
    action->setObjectName(QString::fromUtf8(command.id));
    // Looks at the first character: an empty text means no shortcut, and the pointer must not be
    // null.
    if (*command.shortcut)
      action->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(command.shortcut)));
    action->setShortcutContext(keys);
    action->setToolTip(QString::fromUtf8(command.hint));
    action->setStatusTip(QString::fromUtf8(command.hint));
    action->setCheckable(command.checkable);
    if (command.tool.icon)
      action->setIcon(command.tool.icon(window_));
    // A command without a condition counts as on. One without a run function is shown but
    // disabled, and a failed condition hides the action only if hidden is set; otherwise it is
    // greyed.
    const bool on = !command.enabledWhen.condition || command.enabledWhen.condition(context(action));
    action->setEnabled(on && command.run);
    action->setVisible(on || !command.enabledWhen.hidden);
    // A check command runs on its toggle: a click toggles and triggers, a
    // screen reader only toggles. The window's own state changes go through
    // setCheckedQuietly.
    if (command.run)
      QObject::connect(action, command.checkable ? &QAction::toggled : &QAction::triggered, &window_,
                       [this, run = command.run, action] { run(context(action)); });
    // Makes the shortcut work in the window even when no menu or tool bar holds the action.
    window_.addAction(action);
    actions_.push_back(action);
  }
  // The menus have to wait until the loop above is done, because fillMenu reads actions_ at the
  // index of any command.
  for (const MenuEntry& entry : menuEntries_)
    if (!entry.parent) {
      auto* top = new QMenu(QString::fromUtf8(entry.title), &window_);
      top->setObjectName(QString::fromUtf8(entry.id));
      menus_[entry.id] = top;
      fillMenu(entry.id, top);
    }
}

// Collects the menu's direct children, moves entries that name a predecessor, sorts by group and
// only then adds them to the menu, calling itself for each submenu.
void CommandBar::fillMenu(const char* id, QMenu* menu) {
  struct Item {
    int group;
    const MenuEntry* submenu;
    QAction* action;
  };
  std::vector<Item> items;
  // Submenus are collected ahead of commands, so they lead their group unless after moves them.
  for (const MenuEntry& entry : menuEntries_)
    if (entry.parent && std::string_view(entry.parent) == id)
      items.push_back({entry.group, &entry, nullptr});
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (commands_[i].menu.menu && std::string_view(commands_[i].menu.menu) == id)
      items.push_back({commands_[i].menu.group, nullptr, actions_[i]});
  const auto itemId = [](const Item& item) {
    return item.submenu ? QString::fromUtf8(item.submenu->id) : item.action->objectName();
  };
  for (const MenuEntry& entry : menuEntries_) {
    if (!entry.after || !entry.parent || std::string_view(entry.parent) != id)
      continue;
    // The search succeeds because the loop above collected every entry with this parent.
    const auto self = std::find_if(items.begin(), items.end(), [&entry](const Item& i) { return i.submenu == &entry; });
    // Copied before the erase, which invalidates self.
    const Item moved = *self;
    items.erase(self);
    const auto before = std::find_if(items.begin(), items.end(),
                                     [&](const Item& i) { return itemId(i) == QString::fromUtf8(entry.after); });
    // With items S, A, B and S placed after A the order becomes A, S, B. If the named item is not
    // in this menu, the entry goes to the end.
    items.insert(before == items.end() ? before : before + 1, moved);
  }
  // The sort must be stable to preserve the order just arranged within a group. An after that
  // names an item of another group therefore cannot carry an entry out of its own.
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
  const auto entry = std::find_if(menuEntries_.begin(), menuEntries_.end(),
                                  [id](const MenuEntry& e) { return std::string_view(e.id) == id; });
  // Runs last, so the entry's own function finds the fixed items and submenus already in place.
  if (entry != menuEntries_.end() && entry->fill)
    entry->fill(*menu, context());
}

QAction* CommandBar::action(std::string_view id) const {
  for (std::size_t i = 0; i < commands_.size(); ++i)
    if (id == commands_[i].id)
      return actions_[i];
  return nullptr;
}

QMenu* CommandBar::menu(std::string_view id) const {
  const auto found = menus_.find(id);
  return found == menus_.end() ? nullptr : found->second;
}

QList<QMenu*> CommandBar::topMenus() const {
  QList<QMenu*> menus;
  // Walks the entries instead of menus_, so the menus come in the order in which they were
  // declared.
  for (const MenuEntry& entry : menuEntries_)
    if (!entry.parent)
      menus << menu(entry.id);
  return menus;
}

void CommandBar::fillToolBar(QToolBar& bar, ToolButtons buttons) const {
  // Remembers the last command that got a button, so commands without one cause no separators, nor
  // does the first button.
  const ToolPlace* last = nullptr;
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const ToolPlace& place = commands_[i].tool;
    if (!place.button)
      continue;
    if (last && last->group != place.group)
      bar.addSeparator();
    last = &place;
    if (buttons == ToolButtons::MadeByBar) {
      bar.addAction(actions_[i]);
      // The bar has created this button itself, so it is fetched back only to receive its name.
      bar.widgetForAction(actions_[i])->setObjectName(QString::fromUtf8(place.button));
      continue;
    }
    auto* button = new QToolButton(&bar);
    button->setObjectName(QString::fromUtf8(place.button));
    button->setDefaultAction(actions_[i]);
    bar.addWidget(button);
  }
}

void CommandBar::setEnabled(QAction* action, bool on) const {
  const auto found = std::find(actions_.begin(), actions_.end(), action);
  // An action that is not in this bar, or whose command has no run function, ends up disabled
  // whatever on says.
  const bool runs = found != actions_.end() && commands_[static_cast<std::size_t>(found - actions_.begin())].run;
  action->setEnabled(on && runs);
}

CommandContext CommandBar::context(QObject* sender) const { return {window_, session_, sender}; }

void CommandBar::putOnButton(QToolButton& button, QAction* action, const QString& name) {
  // A button keeps every action it was given and offers the others in a
  // drop-down: it holds only the one it shows.
  for (QAction* old : button.actions())
    button.removeAction(old);
  button.setDefaultAction(action);
  // Empty: named by the action's caption, as every button of the bar.
  button.setAccessibleName(name);
}

void CommandBar::setCheckedQuietly(QAction& action, bool checked) {
  // Holds back toggled, which would otherwise run a check command through the constructor's
  // connection; signals resume when the blocker goes out of scope.
  const QSignalBlocker blocker(action);
  action.setChecked(checked);
}
