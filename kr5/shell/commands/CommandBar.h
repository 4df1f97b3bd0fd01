#pragma once

#include "kr5/core/Command.h"

#include <QList>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// A window's commands built from a table: one action each (added to the
// window, so its shortcuts work with the menus closed), connected to what it
// runs; the menus filled in table order; the buttons of a tool bar. The
// actions and menus belong to the window.
class CommandBar {
public:
  CommandBar(QWidget& window, Session& session, const std::vector<Command>& commands,
             const std::vector<MenuEntry>& menus);

  // The action of a command, or null.
  QAction* action(std::string_view id) const;
  // The menu of an id, or null.
  QMenu* menu(std::string_view id) const;
  // The top-level menus in table order.
  QList<QMenu*> topMenus() const;
  // Adds a button for each command with a tool place.
  void fillToolBar(QToolBar& bar) const;
  // A command with nothing to run stays disabled whatever the window asks.
  void setEnabled(QAction* action, bool on) const;
  // What a command runs with, for a command run by the window itself.
  CommandContext context(QObject* sender = nullptr) const;
  // Makes action the one the button shows and runs.
  static void putOnButton(QToolButton& button, QAction* action);
  // Checks or unchecks a check command (and its button) without running it.
  static void setCheckedQuietly(QAction& action, bool checked);

private:
  void fillMenu(const char* id, QMenu* menu);

  QWidget& window_;
  Session& session_;
  const std::vector<Command>& commands_;
  const std::vector<MenuEntry>& menuEntries_;
  std::vector<QAction*> actions_; // one per command, in table order
  std::map<std::string, QMenu*, std::less<>> menus_;
};
