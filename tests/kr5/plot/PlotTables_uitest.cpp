/*
 * The tables that describe the plot window's commands, menus, tools and plot types are walked row
 * by row and held against a live window made by PlotFixture. Commands, menus and plot types are
 * looked up by the names in their rows, then compared with what the window built from them. A new
 * row in those tables is therefore covered without a new test, whereas a new tool also needs its
 * accessor added to the list in the tool test.
 */
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/plot/TFormPlot.h"
#include "kr5/plot/commands/PlotCommands.h"
#include "kr5/plot/tools/PlotAnnotationTool.h"
#include "kr5/plot/tools/PlotAppearanceTool.h"
#include "kr5/plot/tools/PlotAreaTool.h"
#include "kr5/plot/tools/PlotFileTool.h"
#include "kr5/plot/tools/PlotPointerTool.h"
#include "kr5/plot/tools/PlotPrintTool.h"
#include "kr5/plot/tools/PlotReadoutTool.h"
#include "kr5/plot/tools/PlotToolList.h"
#include "kr5/plot/tools/PlotZoomTool.h"
#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every action a user reaches in the window: the tool bar, the popup menus
// and their submenus, the zoom bar's buttons.
std::set<const QAction*> reachable(const TFormPlot& plot) {
  std::set<const QAction*> found;
  for (const QAction* action : plot.ToolBar->actions())
    found.insert(action);
  // The walk keeps its own stack: it starts at the two popups and pushes each submenu it meets.
  // Visited menus are not remembered, so the submenus must not form a loop.
  std::vector<const QMenu*> menus{plot.Menu("AdvPopupMenuPlot"), plot.Menu("AdvPopupMenuAnnotation")};
  while (!menus.empty()) {
    const QMenu* menu = menus.back();
    menus.pop_back();
    for (const QAction* action : menu->actions()) {
      found.insert(action);
      if (action->menu())
        menus.push_back(action->menu());
    }
  }
  // A button without a default action adds a null pointer, which matches no command because the
  // caller rejects null actions first.
  for (const QToolButton* button : plot.Zoom().AdvPanelControl->findChildren<QToolButton*>())
    found.insert(button->defaultAction());
  return found;
}

TEST(PlotTables, EveryCommandRowIsWellFormedAndReachable) {
  PlotFixture f;
  const std::set<const QAction*> shown = reachable(*f.plot);
  std::set<std::string> ids;
  std::set<std::string> menus;
  // Menu ids are gathered up front so that each command's menu name can be checked against them.
  for (const MenuEntry& entry : PlotMenus())
    menus.insert(entry.id);
  for (const Command& row : PlotCommands()) {
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(ids.insert(row.id).second) << "one row an id";
    // Captions and hints are dereferenced here, so a row must give both as real, non-empty
    // strings.
    EXPECT_NE(*row.caption, '\0');
    EXPECT_NE(*row.hint, '\0');
    EXPECT_NE(row.run, nullptr) << "a plot command runs something";
    // An empty text means no shortcut; one that is given must parse to at least one key.
    if (*row.shortcut) {
      EXPECT_FALSE(QKeySequence(QString::fromUtf8(row.shortcut)).isEmpty());
    }
    // A command may name no menu, but the check of the shown set then requires it on the tool bar
    // or the zoom bar.
    if (row.menu.menu) {
      EXPECT_TRUE(menus.count(row.menu.menu)) << row.menu.menu;
    }
    const QAction* action = f.plot->Action(row.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName().toStdString(), row.id);
    EXPECT_EQ(action->isCheckable(), row.checkable);
    // For a row without a shortcut both sides are the empty sequence.
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromUtf8(row.shortcut)));
    EXPECT_TRUE(shown.count(action)) << "on the tool bar, in a popup menu or on the zoom bar";
    if (row.tool.button) {
      EXPECT_NE(f.plot->ToolBar->findChild<QWidget*>(QString::fromUtf8(row.tool.button)), nullptr);
    }
  }
}

TEST(PlotTables, EveryMenuHangsFromAPopupOfTheWindow) {
  PlotFixture f;
  std::set<std::string> ids;
  for (const MenuEntry& entry : PlotMenus()) {
    SCOPED_TRACE(entry.id);
    EXPECT_TRUE(ids.insert(entry.id).second);
    const QMenu* menu = f.plot->Menu(entry.id);
    ASSERT_NE(menu, nullptr);
    // The set holds only the rows passed so far, so a parent listed after its submenu fails here.
    // A top-level popup has no parent and needs no title.
    if (entry.parent) {
      ASSERT_TRUE(ids.count(entry.parent)) << "a parent comes before its submenus";
      EXPECT_TRUE(f.plot->Menu(entry.parent)->actions().contains(menu->menuAction()));
      EXPECT_FALSE(menu->title().isEmpty());
    }
  }
}

// The window holds one tool a row, in the list's order, each reached
// through its accessor.
TEST(PlotTables, EveryToolOfTheListIsMadeOnceAndReached) {
  std::set<std::string> names;
  for (const PlotToolRow& row : PlotToolList()) {
    EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
    EXPECT_NE(row.Make, nullptr) << row.Name;
  }
  PlotFixture f;
  TFormPlot& plot = *f.plot;
  // The accessors are spelled out by hand. Equal sizes catch a tool missing from this list, and
  // the set shrinks if two accessors return the same object, so the exclusion and inclusion areas
  // must be separate tools.
  const std::vector<const PlotTool*> reached{&plot.Appearance(),     &plot.UserAnnotations(), &plot.Zoom(),
                                             &plot.Printing(),       &plot.Pointer(),         &plot.ReadoutBox(),
                                             &plot.ExclusionAreas(), &plot.InclusionAreas(),  &plot.File()};
  EXPECT_EQ(reached.size(), PlotToolList().size());
  EXPECT_EQ(std::set<const PlotTool*>(reached.begin(), reached.end()).size(), reached.size());
}

// Each plot type's command is a shown check command of the window that
// enters the type.
TEST(PlotTables, EveryPlotTypeIsEnteredByItsCommand) {
  for (const PlotTypeRow& type : PlotTypeTable()) {
    SCOPED_TRACE(type.Name);
    // Each type gets a fresh window, so its command is tried from the same starting state and not
    // from the type before it.
    PlotFixture f;
    QAction* action = f.plot->Action(type.Command);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_TRUE(action->isVisible());
    EXPECT_TRUE(action->isEnabled());
    // A disabled action ignores trigger(), which is why the enabled state is checked first.
    action->trigger();
    EXPECT_EQ(f.plot->PlotType, type.Number);
    EXPECT_TRUE(action->isChecked());
  }
}

} // namespace
