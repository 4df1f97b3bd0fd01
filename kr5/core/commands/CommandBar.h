#pragma once

#include "kr5/core/Command.h"

#include <QList>
#include <QString>
#include <Qt>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

// A window's commands built from a table: one action each (added to the
// window, so its shortcuts work with the menus closed; named by its id),
// connected to what it runs; the menus filled in table order (each named by
// its id); the buttons of a tool bar. The actions and menus belong to the
// window.
class CommandBar {
public:
  // Who makes a tool bar's buttons. The bar's own buttons follow its icon
  // size and button style and take no focus. A window that shows another
  // action on a button later (putOnButton) needs buttons that are not tied
  // to the action they were made for.
  enum class ToolButtons { MadeByBar, Switchable };

  // keys: where the commands' shortcuts work. A window of which there may be
  // several at once keeps its keys to itself while it has the focus
  // (Qt::WidgetWithChildrenShortcut), so another one keeps its commands.
  CommandBar(QWidget& window, Session& session, const std::vector<Command>& commands,
             const std::vector<MenuEntry>& menus, Qt::ShortcutContext keys = Qt::WindowShortcut);

  // The action of a command, or null.
  QAction* action(std::string_view id) const;
  // The menu of an id, or null.
  QMenu* menu(std::string_view id) const;
  // The top-level menus in table order.
  QList<QMenu*> topMenus() const;
  // Adds a button for each command with a tool place.
  void fillToolBar(QToolBar& bar, ToolButtons buttons = ToolButtons::MadeByBar) const;
  // A command with nothing to run stays disabled whatever the window asks.
  void setEnabled(QAction* action, bool on) const;
  // What a command runs with, for a command run by the window itself.
  CommandContext context(QObject* sender = nullptr) const;
  // Makes action the one the button shows and runs; name, when given, is
  // what a screen reader calls the button instead of the action's caption.
  static void putOnButton(QToolButton& button, QAction* action, const QString& name = QString());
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
