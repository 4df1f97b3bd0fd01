/*
 * Starts the program once against the built board library and checks a register round trip made
 * through its own menu action. RunKR5 runs the callback, which triggers the action; PanelSession's
 * ShowModal then acts as the user and leaves its readings in public fields. Those fields are
 * compared after the program has ended and the process-wide settings are cleared. A library that
 * is not built, or one that finds no board, skips the test instead of failing it.
 */
#include "kr5/shell/ProgramEntry.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/core/commands/CommandBar.h"
#include "kr5/registers/TFormBitEditor.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/tools/TFormHardwareAccessPanel.h"
#include "tests/support/ElfExports.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RecordingUiServices.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

// The user's session with the panel while it is shown: a register read, a
// bit set and written, the editor cleared and the register read again.
class PanelSession : public kr::test::RecordingUiServices {
public:
  // Stands in for the modal loop, so the session is over when it returns. The cast is to a
  // reference: any other dialog shown modally throws std::bad_cast. If no dialog is shown, the
  // fields stay at -1.
  int ShowModal(QDialog& dialog) override {
    auto& panel = dynamic_cast<TFormHardwareAccessPanel&>(dialog);
    entries = panel.AdvOfficeComboBoxHardwareSelect->count();
    panel.HTMLRadioButtonCypressMemory->setChecked(true);
    TFormBitEditor& editor = *panel.BitEditor;
    editor.SetAddress(0x20);
    editor.AdvGlowButtonRead->click();
    first = editor.Value();
    editor.PanelBit[3]->click();
    editor.AdvGlowButtonWrite->click();
    // Emptying the editor first means the second value has to come from the read, not from what
    // was left after the write.
    editor.SetValue(0);
    editor.AdvGlowButtonRead->click();
    second = editor.Value();
    return 0;
  }
  int entries = -1;
  int first = -1;
  int second = -1;
};

// The whole program on the board library the build makes, with its emulated
// capture board: Tools > Hardware Access Panel reads, writes and reads back.
TEST(KR5HardwareAccess, TheToolsEntryReadsAndWritesARegisterOfTheEmulatedBoard) {
  const QString library = kr::test::runningProgramFolder() + "../bin/libkrdll.so";
  if (!QFileInfo::exists(library))
    GTEST_SKIP() << "the board library is not built: " << library.toStdString();
  QTemporaryDir dataFolder;
  QTemporaryDir lockFolder;
  const kr::test::ProgramFolder program;
  ASSERT_TRUE(dataFolder.isValid() && lockFolder.isValid());
  ASSERT_TRUE(kr::test::useOwnProgramFolders(dataFolder, lockFolder));
  qputenv("KR5_EMULATED_BOARD", "1");
  const kr::test::ManualClock clock{std::chrono::system_clock::now()};
  PanelSession ui;
  ASSERT_TRUE(kr::test::bindBuiltBoardLibrary(library));

  bool offered = false;
  int boards = -1;
  EXPECT_EQ(RunKR5([&] {
              TFormMain& window = *Data->MainForm;
              boards = window.Hardware().BoardCount();
              offered = window.Commands().action("HardwareAccessPanel")->isVisible() &&
                        window.Commands().action("HardwareAccessPanel")->isEnabled();
              if (offered)
                window.Commands().action("HardwareAccessPanel")->trigger();
              window.close();
            }),
            0);
  // Undone before the checks because GTEST_SKIP below leaves the test at once, and the environment
  // would carry over into later tests in this process.
  TFormDLLLoad::InstallSymbolSource(nullptr);
  qunsetenv("KR5_EMULATED_BOARD");
  qunsetenv("KR5_DATA_DIR");
  qunsetenv("XDG_RUNTIME_DIR");

  for (const kr::test::RecordingUiServices::Box& box : ui.boxes)
    ADD_FAILURE() << "message box: " << box.text.toStdString();
  // Checked ahead of the skip, so the menu entry must be offered even when no board is found.
  EXPECT_TRUE(offered);
  if (boards < 1)
    GTEST_SKIP() << "the board library found no board";
  EXPECT_GE(ui.entries, 1);
  // Cell 3 is worth 8 and a click toggles it, so the exclusive or holds for either starting state:
  // 5 becomes 13, and 13 becomes 5.
  EXPECT_EQ(ui.second, ui.first ^ 8);
}

} // namespace
