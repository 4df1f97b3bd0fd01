#pragma once

#include "boardlib/include/krdll_defs.h"

#include <cstdint>
#include <string>

class Board;

// The library's one board manager: knows which boards exist, under which
// user handle, and hands the exported commands their Board. Everything runs
// on the worker thread.
class Board_Manager {
public:
  static Board_Manager& instance();

  // Runs at every start of the library with its image directory.
  bool init(const std::string& image_directory);
  // At shutdown, after reset_board_state.
  bool close();
  // Hot-plug poll on the worker's idle passes; hooks of opened boards after it.
  void poll();
  bool run_poll_hooks();

  bool enum_boards(KrWord* count, char*** names);
  // 0 ok, 1 error, 2 CPU image file name not supported.
  int open_board(KrHandle handle, const std::string& cpu_image_name, std::int32_t* status, KrVersionNumber* version);
  bool board_close(KrHandle handle);
  // Closes every board and empties the map.
  void reset_board_state();
  bool dut_list(KrHandle handle, KrWord* count, char*** names);
  bool set_allow_unnamed_duts(bool allow);

  // The board of a handle; throws when the handle is unknown or its board is
  // not connected.
  Board& board(KrHandle handle);

  Board_Manager(const Board_Manager&) = delete;
  Board_Manager& operator=(const Board_Manager&) = delete;

private:
  Board_Manager() = default;

  char* board_names_[MAX_BOARD] = {};
  bool allow_unnamed_duts_ = false;
};
