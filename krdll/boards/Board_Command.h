#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/boards/context/Dll_Command.h"

#include <string>

class Board;

// Base of the commands that work on one board: finds the board through the
// board manager (an unknown handle or a board not connected throws, which
// ends the command as a failure) and checks the arguments the host passed.
class Board_Command : public Dll_Command {
public:
  // The exception's text becomes the board's last error, as every other
  // failure's reason does.
  void record_exception(const char* text) override;

protected:
  explicit Board_Command(KrHandle board) : board_handle_(board) {}

  Board& board() const;
  // False, with the board's last error set, when the DUT handle is not one
  // of the board's (0 .. MAX_DUT - 1).
  bool check_dut(Board& board, KrHandle dut);
  // False, with the board's last error set, when a needed pointer is null.
  bool check_pointer(Board& board, const void* pointer, const char* what);

  const KrHandle board_handle_;
};

// The host's text, an absent one read as empty.
std::string text_or_empty(const char* text);
