#pragma once

#include <QStyle>

class QObject;
class TFormMain;

// The menus of the main window. A menu without a parent is a top-level menu;
// the menu tool bar shows those in the order of MainMenus().
enum class MenuId { None, File, FileInterfaceStyle, Plots, Utility, UtilityLogging, Tools, Help };

// One menu: its title, and for a submenu its parent and its group there.
struct MenuEntry {
  MenuId id;
  const char* title;
  MenuId parent = MenuId::None;
  int group = 0;
};

// Where a command shows in the menus: its menu and its group there. Within a
// menu its submenus come first, then its commands in registry order, both
// ordered by group; a separator parts two groups.
struct MenuPlace {
  MenuId menu = MenuId::None;
  int group = 0;
};

// Its button on the command tool bar (object name and icon), in registry
// order; without a name, no button of its own, but the icon still marks the
// action where a button is switched to it.
struct ToolPlace {
  const char* button = nullptr;
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
};

// Whether a command is enabled when the window builds it; the window's own
// state handling (plots, acquisition, hardware, logging) changes it later.
// With hidden set, a command that starts disabled is not shown either.
struct EnabledWhen {
  bool (*condition)() = nullptr; // null: enabled
  bool hidden = false;
};

// One command of the main window: its action, where it shows and what it
// runs. A command without run has nothing to run yet: it stays disabled.
struct Command {
  const char* id;
  const char* caption;
  const char* shortcut; // key sequences parted by "; ", or empty
  const char* hint;
  MenuPlace menu{};
  ToolPlace tool{};
  EnabledWhen enabledWhen{};
  bool checkable = false;
  void (*run)(TFormMain& window, QObject* sender) = nullptr;
};
