#include "kr5/acquisition/THardwareHost.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/commands/MainCommands.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/forms/TToolPanel.h"
#include "kr5/shell/forms/TToolPanelStrip.h"
#include "kr5/shell/panels/MainPanels.h"
#include "tests/support/ProgramFixture.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <set>
#include <string>

namespace {

// No board library is scanned: every panel and command must stand without
// hardware. The scan notes which panels it finds (it fills those made before
// it).
struct NoHardware final : TMainHardware {
  // The window takes ownership of this object, so the names go by reference into a set of the
  // fixture, where the tests can read them.
  explicit NoHardware(std::set<std::string>& made) : madeBeforeScan(made) {}
  // The tests read these notes without running events, so the scan has to happen while the window
  // is being constructed. The fixture's window pointer is not set by then, which is why the search
  // goes through Data->MainForm.
  void Scan(Session&, const THardwareHost& host) override {
    registersGiven = host.RegisterPanel != nullptr;
    for (const Panel& entry : MainPanels())
      if (Data->MainForm->findChild<QWidget*>(entry.dockingId))
        madeBeforeScan.insert(entry.dockingId);
  }
  std::set<std::string>& madeBeforeScan;
  bool registersGiven = false;
};

// Every command and panel of the registries, built by the window as the
// program builds it, with every optional command offered.
class MainRegistries : public kr::test::ProgramFixture {
protected:
  // The base set-up comes first because the lines after it write through Data. The window comes
  // last: its menus and actions are built during construction, so an option or file added later
  // would not show in them.
  void SetUp() override {
    kr::test::ProgramFixture::SetUp();
    Data->Persistence->EEPROMEditor = true;
    Data->Persistence->DEBUGEditor = true;
    Data->HelpLoaded = true;
    Data->ReleaseNotesFile = folder.path() + "/ReleaseNotes.rtf";
    Data->UsersGuideFile = folder.path() + "/KR5SoftwareUsersGuide.pdf";
    // Opening for writing creates an empty file, and the temporary closes it at the end of the
    // statement.
    QFile(Data->ReleaseNotesFile).open(QIODevice::WriteOnly);
    QFile(Data->UsersGuideFile).open(QIODevice::WriteOnly);
    // One external tool: the Tools menu adds it after its commands.
    QFile tools(Data->ConfigPath + "ExternalTools.txt");
    tools.open(QIODevice::WriteOnly);
    tools.write("Spectrum|/bin/true|" + (folder.path() + "/tool.dat").toUtf8() + "|?DataFile?|double|fft\n");
    tools.close();
    window = std::make_unique<TFormMain>(nullptr, std::make_unique<NoHardware>(madeBeforeScan));
  }
  // The window goes before the base fixture takes down the program data the window works on.
  void TearDown() override {
    window.reset();
    kr::test::ProgramFixture::TearDown();
  }
  // Declared before the window, so it is also destroyed after the hardware object that refers to
  // it.
  std::set<std::string> madeBeforeScan;
  std::unique_ptr<TFormMain> window;
};

TEST_F(MainRegistries, EveryCommandIsOneActionInItsMenuAndOnItsButtonAndRunsOrStaysDisabled) {
  std::set<std::string> ids;
  // Maps each shortcut to the command that claimed it first. A second claim is not inserted, so
  // emplace hands back the earlier entry and the message can name both commands.
  std::map<QString, std::string> keys;
  std::set<std::string> buttons;
  std::set<std::string> menus;
  // Gathered beforehand so that a command naming an unknown menu stops at the assertion, before
  // that menu is looked up and used.
  for (const MenuEntry& entry : MainMenus())
    menus.insert(entry.id);
  const CommandBar& commands = window->Commands();
  for (const Command& command : MainCommands()) {
    SCOPED_TRACE(command.id);
    EXPECT_TRUE(ids.insert(command.id).second) << "the id is taken";
    EXPECT_STRNE(command.caption, "");
    QAction* action = commands.action(command.id);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(command.caption));
    EXPECT_EQ(action->statusTip(), QString::fromUtf8(command.hint));
    // The table keeps all shortcuts of a command in one string, in the form listToString gives for
    // the whole list.
    EXPECT_EQ(QKeySequence::listToString(action->shortcuts()), QString::fromUtf8(command.shortcut));
    for (const QKeySequence& key : action->shortcuts()) {
      const auto [taken, fresh] = keys.emplace(key.toString(), command.id);
      EXPECT_TRUE(fresh) << key.toString().toStdString() << " is also " << taken->second;
    }
    EXPECT_EQ(action->isCheckable(), command.checkable);
    EXPECT_EQ(action->icon().isNull(), command.tool.icon == nullptr);
    // Every optional command is offered here.
    EXPECT_TRUE(action->isVisible());
    // As a child of the window, the action is deleted along with it.
    EXPECT_EQ(action->parent(), window.get());
    if (command.menu.menu) {
      ASSERT_TRUE(menus.contains(command.menu.menu));
      EXPECT_TRUE(commands.menu(command.menu.menu)->actions().contains(action)) << "not in " << command.menu.menu;
    }
    if (command.tool.button) {
      EXPECT_TRUE(buttons.insert(command.tool.button).second) << "the button name is taken";
      // The button must carry the very action that stands in the menu; only then do the enabled
      // and checked states of both change together.
      const auto* button = window->AdvToolBar->findChild<QToolButton*>(command.tool.button);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->defaultAction(), action);
    }

    // An enabled command does something: one with nothing to run stays
    // disabled whatever the window's state handling asks.
    commands.setEnabled(action, true);
    EXPECT_EQ(action->isEnabled(), command.run != nullptr);
  }
  EXPECT_EQ(commands.action("no such command"), nullptr);
}

TEST_F(MainRegistries, EveryMenuIsBuiltUnderItsParent) {
  const CommandBar& commands = window->Commands();
  for (const MenuEntry& entry : MainMenus()) {
    SCOPED_TRACE(entry.title);
    const QMenu* menu = commands.menu(entry.id);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8(entry.title));
    // A menu without a parent has to be in the top row. Any other one is found in its parent
    // through its menuAction, since a submenu appears there as an action.
    const bool placed = !entry.parent ? commands.topMenus().contains(menu)
                                      : commands.menu(entry.parent)->actions().contains(menu->menuAction());
    EXPECT_TRUE(placed);
  }
  // What a menu's fill adds comes after the table's commands.
  const QList<QAction*> tools = commands.menu(MainMenu::Tools)->actions();
  ASSERT_FALSE(tools.isEmpty());
  EXPECT_EQ(tools.back()->text(), "Spectrum");
  // The first and last entries together fix the order: a command of the table opens the menu and
  // the external tool closes it.
  EXPECT_EQ(tools.front(), commands.action("EEPROMEditor"));
}

TEST_F(MainRegistries, EveryPanelIsBuiltWithoutBoardsIntoItsStripUnderItsDockingId) {
  std::set<std::string> ids;
  for (const Panel& entry : MainPanels()) {
    SCOPED_TRACE(entry.dockingId);
    EXPECT_TRUE(ids.insert(entry.dockingId).second) << "the docking id is taken";
    const TToolPanel* strip = window->AdvToolPanelTabControls->FindPanel(entry.strip);
    ASSERT_NE(strip, nullptr) << entry.strip << " is no strip of the window";
    const auto* panel = window->findChild<QWidget*>(entry.dockingId);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), strip);
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8(entry.title));
    // This works in both directions: a panel marked beforeScan must have been found by the scan,
    // and one without the mark must not have existed yet.
    EXPECT_EQ(madeBeforeScan.contains(entry.dockingId), entry.beforeScan);
  }
  // The scan builds every DUT's register tabs into the register window.
  EXPECT_TRUE(static_cast<const NoHardware&>(window->Hardware()).registersGiven);
}

} // namespace
