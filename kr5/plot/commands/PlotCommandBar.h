#pragma once

#include "kr5/core/Command.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

// The plot window's commands built from its table: one action each (added
// to the window, so its shortcuts work while the plot has the focus),
// connected to what it runs; the popup menus filled in table order (each
// menu named by its id); the buttons of the window's tool bar. The actions
// and menus belong to the window.
class PlotCommandBar {
public:
  PlotCommandBar(QWidget& window, Session& session, const std::vector<Command>& commands,
                 const std::vector<MenuEntry>& menus);

  // The action of a command, or null.
  QAction* action(std::string_view id) const;
  // The menu of an id, or null.
  QMenu* menu(std::string_view id) const;
  // Adds a button for each command with a tool place.
  void fillToolBar(QToolBar& bar) const;

private:
  void fillMenu(const char* id, QMenu* menu);
  CommandContext context(QObject* sender) const { return {window_, session_, sender}; }

  QWidget& window_;
  Session& session_;
  const std::vector<Command>& commands_;
  const std::vector<MenuEntry>& menuEntries_;
  std::vector<QAction*> actions_; // one per command, in table order
  std::map<std::string, QMenu*, std::less<>> menus_;
};
