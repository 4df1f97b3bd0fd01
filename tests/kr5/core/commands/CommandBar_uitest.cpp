/*
 * Checks how two tables, one of commands and one of menus, become the actions, menus and tool bar
 * buttons of a window. Each command yields one action, which its tool bar button runs as well.
 * Building a test window empties the shared run record, and the commands write their sender's name
 * to it, so a test can compare what ran and in which order. Menus and bars are turned into short
 * texts to compare their layout.
 */
#include "kr5/core/Session.h"
#include "kr5/core/commands/CommandBar.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the commands of the table below ran, with the state of their sender.
std::vector<std::string> ran;

// The name gets a "+" when the action is checked as it runs, which tells the two directions of a
// toggle apart. A sender that is no action gives "?".
void record(const CommandContext& c) {
  const auto* action = qobject_cast<const QAction*>(c.sender);
  ran.push_back(action ? action->objectName().toStdString() + (action->isChecked() ? "+" : "") : "?");
}

void fillRecent(QMenu& menu, const CommandContext&) { menu.addAction("recent.txt"); }

// The number is the group within the parent menu, and separators stand between groups. "After"
// also names the command it follows, while "Popup" has no parent and so becomes a top menu.
const std::vector<MenuEntry> kMenus{
    {"File", "&File", nullptr, 0, fillRecent},
    {"Export", "&Export", "File", 1},
    {"Popup", "Popup"},
    {"After", "After Save", "File", 2, nullptr, "Save"},
};

constexpr EnabledWhen kNever{[](const CommandContext&) { return false; }};
constexpr EnabledWhen kNeverHidden{[](const CommandContext&) { return false; }, true};

// Groups come before table order: Save stands first here but in group 2 of File, so it follows
// Open, which is in group 0. Within a group the table's order counts, as for Save and Close.
const std::vector<Command> kCommands{
    {"Save", "&Save", "Ctrl+S", "Save it", {"File", 2}, {"ButtonSave", nullptr, 0}, {}, false, record},
    {"Open", "&Open", "Ctrl+O; F3", "Open one", {"File", 0}, {"ButtonOpen", nullptr, 0}, {}, false, record},
    {"Png", "PNG", "", "As PNG", {"Export", 0}, {}, {}, false, record},
    {"Close", "&Close", "", "Close it", {"File", 2}, {}, {}, false, nullptr},
    {"Grid", "Grid", "G", "Show the grid", {"Popup", 0}, {"ButtonGrid", nullptr, 1}, {}, true, record},
    {"Later", "Later", "", "Not yet", {"Popup", 0}, {}, kNever, false, record},
    {"Hidden", "Hidden", "", "Not here", {"Popup", 0}, {}, kNeverHidden, false, record},
};

// The entries of a menu as text: titles, "-" for a separator, submenus in
// brackets with their own entries.
std::string entries(const QMenu& menu) {
  std::string text;
  for (QAction* a : menu.actions()) {
    if (!text.empty())
      text += " ";
    if (a->isSeparator())
      text += "-";
    else if (a->menu())
      text += "[" + a->text().toStdString() + ": " + entries(*a->menu()) + "]";
    else
      text += a->text().toStdString();
  }
  return text;
}

std::vector<std::string> bar(const QToolBar& toolBar) {
  std::vector<std::string> names;
  for (QAction* a : toolBar.actions())
    names.push_back(a->isSeparator() ? "-" : toolBar.widgetForAction(a)->objectName().toStdString());
  return names;
}

struct Window {
  explicit Window(Qt::ShortcutContext keys = Qt::WindowShortcut) : commands(widget, session, kCommands, kMenus, keys) {
    ran.clear();
  }
  // Members are built in the order they are declared, and commands takes the other two, so it must
  // stay last. It is then also destroyed first, while both still exist.
  QWidget widget;
  Session session;
  CommandBar commands;
};

TEST(CommandBar, MenusFollowTheTableInGroupsWithSubmenusFirstUnlessPlacedAndTheirOwnEntriesLast) {
  Window w;
  QMenu* file = w.commands.menu("File");
  ASSERT_NE(file, nullptr);
  // Group 0 is Open, group 1 the Export submenu, group 2 Save, After Save and Close. After Save
  // sits between the two commands because it is placed after Save, and recent.txt from the fill
  // function ends the menu without a separator.
  EXPECT_EQ(entries(*file), "&Open - [&Export: PNG] - &Save [After Save: ] &Close recent.txt");
  EXPECT_EQ(w.commands.menu("Export"), w.widget.findChild<QMenu*>("Export"));
  EXPECT_EQ(w.commands.topMenus(), (QList<QMenu*>{file, w.commands.menu("Popup")}));
  EXPECT_EQ(w.commands.menu("Nowhere"), nullptr);
  EXPECT_EQ(file->objectName(), "File");
}

TEST(CommandBar, EachCommandIsOneNamedActionOfTheWindowWithItsKeysAndHint) {
  for (const Qt::ShortcutContext keys : {Qt::WindowShortcut, Qt::WidgetWithChildrenShortcut}) {
    Window w(keys);
    ASSERT_EQ(w.widget.actions().size(), static_cast<qsizetype>(kCommands.size()));
    for (const Command& command : kCommands) {
      QAction* action = w.commands.action(command.id);
      ASSERT_NE(action, nullptr) << command.id;
      EXPECT_EQ(action->objectName().toStdString(), command.id);
      EXPECT_EQ(action->shortcutContext(), keys) << command.id;
      EXPECT_EQ(action->toolTip().toStdString(), command.hint);
      EXPECT_EQ(action->isCheckable(), command.checkable) << command.id;
    }
    // The text "Ctrl+O; F3" is split at the semicolon into two shortcuts.
    EXPECT_EQ(w.commands.action("Open")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+O"), QKeySequence(Qt::Key_F3)}));
    EXPECT_TRUE(w.commands.action("Png")->shortcuts().isEmpty());
    EXPECT_EQ(w.commands.action("Nothing"), nullptr);
  }
}

TEST(CommandBar, ACommandRunsOnlyWhenItHasSomethingToRunAndIsEnabled) {
  struct Case {
    const char* id;
    bool enabled;
    bool visible;
  };
  const Case cases[] = {
      {"Save", true, true},    // runs, no condition
      {"Close", false, true},  // nothing to run yet
      {"Later", false, true},  // the window enables it later
      {"Hidden", false, false} // not offered while it cannot run
  };
  Window w;
  for (const Case& c : cases) {
    QAction* action = w.commands.action(c.id);
    EXPECT_EQ(action->isEnabled(), c.enabled) << c.id;
    EXPECT_EQ(action->isVisible(), c.visible) << c.id;
  }
  QAction* close = w.commands.action("Close");
  w.commands.setEnabled(close, true);
  // Close has no run function, so the request to enable it has no effect and its trigger below
  // runs nothing. Later has one, so the window may override its condition.
  EXPECT_FALSE(close->isEnabled());
  QAction* later = w.commands.action("Later");
  w.commands.setEnabled(later, true);
  EXPECT_TRUE(later->isEnabled());
  later->trigger();
  close->trigger();
  EXPECT_EQ(ran, std::vector<std::string>{"Later"});
}

TEST(CommandBar, ACheckCommandRunsOnItsToggleUnlessTheWindowSetsItQuietly) {
  Window w;
  QAction* grid = w.commands.action("Grid");
  grid->trigger();         // a click: toggles and triggers, runs once
  grid->setChecked(false); // a screen reader's toggle alone
  CommandBar::setCheckedQuietly(*grid, true);
  // The action is checked again, yet the record gains no third entry.
  EXPECT_TRUE(grid->isChecked());
  EXPECT_EQ(ran, (std::vector<std::string>{"Grid+", "Grid"}));
}

TEST(CommandBar, ToolBarButtonsAreNamedAndGroupedEitherWay) {
  for (const auto buttons : {CommandBar::ToolButtons::MadeByBar, CommandBar::ToolButtons::Switchable}) {
    Window w;
    QToolBar toolBar;
    w.commands.fillToolBar(toolBar, buttons);
    // Buttons keep the table's order within a group: Save and Open in group 0, then Grid in group
    // 1 after the separator.
    EXPECT_EQ(bar(toolBar), (std::vector<std::string>{"ButtonSave", "ButtonOpen", "-", "ButtonGrid"}));
    auto* save = toolBar.findChild<QToolButton*>("ButtonSave");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->defaultAction(), w.commands.action("Save"));
    save->click();
    EXPECT_EQ(ran, std::vector<std::string>{"Save"});
  }
}

TEST(CommandBar, ASwitchableButtonShowsAndRunsOnlyTheActionPutOnIt) {
  Window w;
  QToolBar toolBar;
  w.commands.fillToolBar(toolBar, CommandBar::ToolButtons::Switchable);
  auto* button = toolBar.findChild<QToolButton*>("ButtonSave");
  QAction* open = w.commands.action("Open");
  CommandBar::putOnButton(*button, open, "Open a file");
  // Save has been taken off the button, not merely joined by Open.
  EXPECT_EQ(button->actions(), QList<QAction*>{open});
  EXPECT_EQ(button->accessibleName(), "Open a file");
  button->click();
  CommandBar::putOnButton(*button, w.commands.action("Save"));
  // Without a name the earlier one is cleared; otherwise a screen reader would announce Open on a
  // button that runs Save.
  EXPECT_TRUE(button->accessibleName().isEmpty());
  button->click();
  EXPECT_EQ(ran, (std::vector<std::string>{"Open", "Save"}));
}

TEST(CommandBar, TheBarsOwnButtonsFollowItsLook) {
  Window w;
  QToolBar toolBar;
  w.commands.fillToolBar(toolBar);
  // The size is set after the bar was filled, so the button has to follow later changes too.
  toolBar.setIconSize(QSize(40, 40));
  auto* grid = toolBar.findChild<QToolButton*>("ButtonGrid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(toolBar.widgetForAction(w.commands.action("Grid")), grid);
  EXPECT_EQ(grid->iconSize(), QSize(40, 40));
  EXPECT_TRUE(grid->autoRaise());
}

} // namespace
