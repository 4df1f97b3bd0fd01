// Exports of the register panel: tab and control enumeration, control
// changes and the message-box answer.
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Command.h"
#include "krdll/api/krdll_api.h"
#include "krdll/log/Debug_Log.h"

namespace {

// Lets the host build its register panel and report what the user changed in it. The exports build
// on each other through indexes: the tab enumeration gives the tabs, a tab index selects the
// controls to enumerate, and a tab and a control index together name the control that changed.
// Each call is a temporary command that checks the DUT handle and the host's pointers and leaves
// the rest to the board. Nothing from one call is remembered here for the next.
Debug_Log_Line cmd_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD); }

class Dll_Tab_Enum : public Board_Command {
public:
  Dll_Tab_Enum(KrHandle board, KrHandle dut, char** title, KrWord* count, Kr_Gui_Tab** tabs)
      : Board_Command(board), dut_(dut), title_(title), count_(count), tabs_(tabs) {}
  void execute() override {
    cmd_log() << "Dll_Tab_Enum" << '\n';
    Board& board = this->board();
    // All three outputs must be present before the board is asked. The checks stop at the first
    // failure, so with several pointers missing only the first of them is looked at.
    if (check_dut(board, dut_) && check_pointer(board, title_, "title") && check_pointer(board, count_, "tab count") &&
        check_pointer(board, tabs_, "tab list"))
      set_result(board.gui_tab_enum(dut_, title_, count_, tabs_));
  }

private:
  const KrHandle dut_;
  char** const title_;
  KrWord* const count_;
  Kr_Gui_Tab** const tabs_;
};

// The tab index is not compared here with the count that the tab enumeration gave. It goes to the
// board as it is, and the board's answer becomes the result.
class Dll_Control_Enum : public Board_Command {
public:
  Dll_Control_Enum(KrHandle board, KrHandle dut, KrWord tab, KrWord* count, KrControlDefinition** definitions)
      : Board_Command(board), dut_(dut), tab_(tab), count_(count), definitions_(definitions) {}
  void execute() override {
    cmd_log() << "Dll_Control_Enum." << '\n';
    Board& board = this->board();
    if (check_dut(board, dut_) && check_pointer(board, count_, "control count") &&
        check_pointer(board, definitions_, "control list"))
      set_result(board.gui_control_enum(dut_, tab_, count_, definitions_));
  }

private:
  const KrHandle dut_;
  const KrWord tab_;
  KrWord* const count_;
  KrControlDefinition** const definitions_;
};

// Brings one edited control to the board. Neither index is checked here, only the DUT handle and
// the definition pointer.
class Dll_Control_Change : public Board_Command {
public:
  Dll_Control_Change(KrHandle board, KrHandle dut, KrWord tab, KrWord control, KrControlDefinition* definition)
      : Board_Command(board), dut_(dut), tab_(tab), control_(control), definition_(definition) {}
  void execute() override {
    cmd_log() << "Dll_Control_Change." << '\n';
    Board& board = this->board();
    if (check_dut(board, dut_) && check_pointer(board, definition_, "control definition"))
      set_result(board.gui_control_change(dut_, tab_, control_, definition_));
  }

private:
  const KrHandle dut_;
  const KrWord tab_;
  const KrWord control_;
  // Not const although it carries the host's change, so the board is free to write into the host's
  // structure while it applies it.
  KrControlDefinition* const definition_;
};

} // namespace

KrBool KrBoardRegisterTabEnum(KrHandle board, KrHandle dut, char** title, KrWord* tabCount, Kr_Gui_Tab** tabs) {
  return Dll_Tab_Enum(board, dut, title, tabCount, tabs).run();
}

KrBool KrBoardRegisterControlEnum(KrHandle board, KrHandle dut, KrWord tabIndex, KrWord* controlCount,
                                  KrControlDefinition** definitions) {
  return Dll_Control_Enum(board, dut, tabIndex, controlCount, definitions).run();
}

// Tab comes before control. Both are plain words, so swapping them would compile and address
// another control.
KrBool KrBoardRegisterControlChange(KrHandle board, KrHandle dut, KrWord tabIndex, KrWord controlIndex,
                                    KrControlDefinition* definition) {
  return Dll_Control_Change(board, dut, tabIndex, controlIndex, definition).run();
}

// A confirmation is answered inside the event callback; the later answer is
// not needed.
KrBool KrBoardMessageBoxResponse(KrWord) { return 1; }
