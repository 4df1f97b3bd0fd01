#include "krdll/boards/Board_Command.h"

#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Manager.h"

Board& Board_Command::board() const { return Board_Manager::instance().board(board_handle_); }

void Board_Command::record_exception(const char* text) {
  try {
    board().set_error("%s", text);
  } catch (...) {
    // The handle names no board (the likely cause of the exception): there
    // is no last error to set.
  }
}

bool Board_Command::check_dut(Board& board, KrHandle dut) {
  if (dut < MAX_DUT)
    return true;
  board.set_error("Invalid DUT handle:%u", dut);
  set_result(false);
  return false;
}

bool Board_Command::check_pointer(Board& board, const void* pointer, const char* what) {
  if (pointer)
    return true;
  board.set_error("Invalid argument: %s missing", what);
  set_result(false);
  return false;
}

std::string text_or_empty(const char* text) { return text ? text : ""; }
