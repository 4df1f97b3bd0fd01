/*
 * Answers as a manager without boards: enumeration reports zero and no handle is accepted. A bad
 * handle reaches the caller in two ways, as a result from open_board() and board_close(), or as an
 * exception from board() and dut_list(), so callers must be ready for both.
 */
#include "boardlib/frame/Board_Manager.h"

#include "boardlib/frame/Board.h"
#include "boardlib/log/Debug_Log.h"

#include <stdexcept>

Board_Manager& Board_Manager::instance() {
  static Board_Manager manager;
  return manager;
}

bool Board_Manager::init(const std::string&) { return true; }

bool Board_Manager::close() { return true; }

void Board_Manager::poll() {}

bool Board_Manager::run_poll_hooks() { return true; }

// The names array belongs to the manager and must not be freed by the caller; with a count of 0
// its entries are not to be read.
bool Board_Manager::enum_boards(KrWord* count, char*** names) {
  *count = 0;
  *names = board_names_;
  Debug_Log::instance().stream(KR_DEBUG_MODULE_BOARD_STATE) << "Board count:" << *count << '\n';
  return true;
}

// Returns the error code 1 and leaves status and version unwritten.
int Board_Manager::open_board(KrHandle handle, const std::string&, std::int32_t*, KrVersionNumber*) {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_BOARD_STATE)
      << "Internal error.  user handle not valid" << handle << '\n';
  return 1;
}

bool Board_Manager::board_close(KrHandle handle) {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_BOARD_STATE) << "board_close():" << handle << '\n';
  Debug_Log::instance().stream(KR_DEBUG_MODULE_BOARD_STATE) << "Internal error.  user handle not valid" << '\n';
  return false;
}

void Board_Manager::reset_board_state() {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_BOARD_STATE) << "reset_board_state()" << '\n';
}

// A handle that is not found leaves through the exception of board(), not as false.
bool Board_Manager::dut_list(KrHandle handle, KrWord*, char***) {
  board(handle);
  return true;
}

bool Board_Manager::set_allow_unnamed_duts(bool allow) {
  allow_unnamed_duts_ = allow;
  return true;
}

// Logs before throwing, so the handle is on record even if a caller swallows the exception.
Board& Board_Manager::board(KrHandle handle) {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_BOARD_STATE)
      << "Internal error.  User handle not found:" << handle << '\n';
  throw std::runtime_error("User handle not found: " + std::to_string(handle));
}
