#pragma once

class QIcon;
class QMenu;
class QObject;
class QWidget;
class Session;

// What a command runs with: the window that holds its action, the session
// through which it asks the rest of the program, and what asked (the action,
// the control that sent a request, or null).
struct CommandContext {
  QWidget& window;
  Session& session;
  QObject* sender = nullptr;
};

// One menu of a window, known by its id: a menu without a parent is a
// top-level menu (the window's menu bar or a popup); a submenu sits in its
// parent's group. Entries that are not commands of the table (read from a
// file, say) are added by fill, after the table's.
struct MenuEntry {
  const char* id;
  const char* title;
  const char* parent = nullptr;
  int group = 0;
  void (*fill)(QMenu& menu, const CommandContext& context) = nullptr;
  // The command or submenu of its group it follows (by id); none: it stands
  // before the group's commands.
  const char* after = nullptr;
};

// Where a command shows in the menus: its menu (by id; none when null) and its
// group there. Within a menu its submenus come first, then its commands in
// table order (a submenu that names the item it follows stands behind it),
// all ordered by group; a separator parts two groups.
struct MenuPlace {
  const char* menu = nullptr;
  int group = 0;
};

// Its button on the window's tool bar (object name; none when null), in table
// order, a separator parting two groups. The icon marks the action, even
// without a button of its own, where a button is switched to it.
struct ToolPlace {
  const char* button = nullptr;
  QIcon (*icon)(const QWidget& window) = nullptr;
  int group = 0;
};

// Whether a command is enabled when the window builds it; the window's own
// state handling changes it later. With hidden set, a command that starts
// disabled is not shown either.
struct EnabledWhen {
  bool (*condition)(const CommandContext& context) = nullptr; // null: enabled
  bool hidden = false;
};

// One command of a window: its action, where it shows and what it runs. A
// command without run has nothing to run yet: it stays disabled. A check
// command runs on its toggle, with the new state on its action (the sender).
struct Command {
  const char* id;
  const char* caption;
  const char* shortcut; // key sequences parted by "; ", or empty
  const char* hint;
  MenuPlace menu{};
  ToolPlace tool{};
  EnabledWhen enabledWhen{};
  bool checkable = false;
  void (*run)(const CommandContext& context) = nullptr;
};
