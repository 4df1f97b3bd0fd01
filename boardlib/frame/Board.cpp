#include "boardlib/frame/Board.h"

#include "boardlib/description/Root.h"
#include "boardlib/log/Debug_Log.h"

#include <cstdarg>
#include <cstdio>

Board::Board(KrWord user_handle) : board_index_(user_handle) {}

Board::~Board() = default;

bool Board::set_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // vsnprintf cuts long texts (a long file name) at the buffer's end.
  std::vsnprintf(last_error_, sizeof last_error_, format, args);
  va_end(args);
  Debug_Log::instance().stream(KR_DEBUG_MODULE_GEN) << last_error_ << '\n';
  return false;
}
