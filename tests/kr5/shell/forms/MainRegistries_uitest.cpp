#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/commands/CommandBar.h"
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

#include <map>
#include <set>
#include <string>

namespace {

// No board library is scanned: every panel and command must stand without
// hardware.
struct NoHardware final : TMainHardware {
  void Scan(Session&, const THardwareHost&) override {}
};

// Every command and panel of the registries, built by the window as the
// program builds it, with every optional command offered.
class MainRegistries : public kr::test::ProgramFixture {
protected:
  void SetUp() override {
    kr::test::ProgramFixture::SetUp();
    Data->Persistence->EEPROMEditor = true;
    Data->Persistence->DEBUGEditor = true;
    Data->HelpLoaded = true;
    Data->ReleaseNotesFile = folder.path() + "/ReleaseNotes.rtf";
    Data->UsersGuideFile = folder.path() + "/KR5SoftwareUsersGuide.pdf";
    QFile(Data->ReleaseNotesFile).open(QIODevice::WriteOnly);
    QFile(Data->UsersGuideFile).open(QIODevice::WriteOnly);
    window = std::make_unique<TFormMain>(nullptr, std::make_unique<NoHardware>());
  }
  void TearDown() override {
    window.reset();
    kr::test::ProgramFixture::TearDown();
  }
  std::unique_ptr<TFormMain> window;
};

TEST_F(MainRegistries, EveryCommandHasACaptionItsOwnShortcutsAPlaceThatExistsAndRunsOrStaysDisabled) {
  std::set<std::string> ids;
  std::map<QString, std::string> keys;
  std::set<std::string> buttons;
  std::set<std::string> menus;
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
    EXPECT_EQ(QKeySequence::listToString(action->shortcuts()), QString::fromUtf8(command.shortcut));
    for (const QKeySequence& key : action->shortcuts()) {
      const auto [taken, fresh] = keys.emplace(key.toString(), command.id);
      EXPECT_TRUE(fresh) << key.toString().toStdString() << " is also " << taken->second;
    }
    EXPECT_TRUE(!command.menu.menu || menus.contains(command.menu.menu));
    if (command.tool.button) {
      EXPECT_TRUE(buttons.insert(command.tool.button).second) << "the button name is taken";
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
    const bool placed = !entry.parent ? commands.topMenus().contains(menu)
                                      : commands.menu(entry.parent)->actions().contains(menu->menuAction());
    EXPECT_TRUE(placed);
  }
}

TEST_F(MainRegistries, EveryPanelIsBuiltWithoutHardwareIntoItsStripUnderItsDockingId) {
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
  }
}

} // namespace
