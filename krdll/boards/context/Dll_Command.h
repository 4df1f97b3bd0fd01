#pragma once

#include <cstdint>

class Board;

// Result codes of a command; the host sees only 1 (OK) or 0 (any other).
enum Dll_Command_Ret : std::int32_t {
  DLL_COMMAND_RET_OK = 0,
  DLL_COMMAND_RET_ERROR = 1,
  DLL_COMMAND_RET_ERROR_EEPROM_IMAGE_INVALID = 2,
  DLL_COMMAND_RET_ERROR_DUT_CLOCK_FREQ_INVALID = 3,
  DLL_COMMAND_RET_ERROR_FPGA_DOES_NOT_EXIST = 4,
  DLL_COMMAND_RET_ERROR_USER_FILENAME_NOT_SUPPORTED = 5,
  DLL_COMMAND_RET_ERROR_EXCEPTION = 6,
  DLL_COMMAND_RET_MAX = 7
};

// The name of a code for the log; codes outside the table read as the
// count's name.
const char* dll_command_ret_name(std::int32_t code);

// One exported call's work: built by its export with the call's arguments,
// run on the worker thread, and turned into the export's 1 or 0.
class Dll_Command {
public:
  Dll_Command() = default;
  virtual ~Dll_Command() = default;
  Dll_Command(const Dll_Command&) = delete;
  Dll_Command& operator=(const Dll_Command&) = delete;

  // Does the command's work and sets its code; may throw, the worker catches.
  virtual void execute() = 0;
  // Runs the command on the worker thread; the final code. Never throws.
  std::int32_t post();
  // post() as the export's result: 1 for DLL_COMMAND_RET_OK, else 0.
  std::uint32_t run();

  void set_result(bool ok);
  // A board operation's code: 0, 2, 3 and 4 pass, anything else is an error.
  void set_code(std::int32_t code);
  // The board manager's open result: 0 ok, 2 file name not supported.
  void set_open_result(std::int32_t result);
  void set_raw_code(std::int32_t code) { code_ = code; }
  // An exception ended the command: keeps its text where the host reads a
  // failure's reason. A command without a board has no such place; the
  // worker has logged the text already. Never throws.
  virtual void record_exception(const char* text);
  std::int32_t code() const { return code_; }

protected:
  // Refuses a bad argument: logs the text (and records it as the board's
  // last error when there is a board) and ends with an error.
  void refuse(Board* board, const char* text);

private:
  void log_return();

  std::int32_t code_ = DLL_COMMAND_RET_OK;
};
