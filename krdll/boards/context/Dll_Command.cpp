/*
 * Carries a command's result code from the worker back to its caller. post() hands the command to
 * Dll_Context::send(), which returns once execute() has run, or false when the command could not
 * be handed over. The work leaves its outcome in code_ through one of the setters, and run()
 * reduces it to 1 or 0. Most setters also log the code's name, so a command's log ends with its
 * outcome.
 */
#include "krdll/boards/context/Dll_Command.h"

#include "krdll/boards/Board.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/log/Debug_Log.h"

#include <array>

namespace {

// The position is the code, so the order must follow Dll_Command_Ret; a name left out would shift
// those after it.
constexpr std::array<const char*, DLL_COMMAND_RET_MAX + 1> ret_names = {
    "DLL_COMMAND_RET_OK",
    "DLL_COMMAND_RET_ERROR",
    "DLL_COMMAND_RET_ERROR_EEPROM_IMAGE_INVALID",
    "DLL_COMMAND_RET_ERROR_DUT_CLOCK_FREQ_INVALID",
    "DLL_COMMAND_RET_ERROR_FPGA_DOES_NOT_EXIST",
    "DLL_COMMAND_RET_ERROR_USER_FILENAME_NOT_SUPPORTED",
    "DLL_COMMAND_RET_ERROR_EXCEPTION",
    "DLL_COMMAND_RET_MAX"};

} // namespace

const char* dll_command_ret_name(std::int32_t code) {
  if (code < 0 || code > DLL_COMMAND_RET_MAX)
    return ret_names[DLL_COMMAND_RET_MAX];
  return ret_names[static_cast<std::size_t>(code)];
}

std::int32_t Dll_Command::post() {
  // Set before sending, so a command whose execute() sets no code ends as an error, not as the
  // member's initial OK.
  code_ = DLL_COMMAND_RET_ERROR;
  try {
    if (!Dll_Context::instance().send(*this)) {
      Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD) << "Posting message failed." << '\n';
      code_ = DLL_COMMAND_RET_ERROR;
    }
  } catch (...) {
    // Nothing may cross the C interface; a failure to hand over is a failure.
    code_ = DLL_COMMAND_RET_ERROR;
  }
  return code_;
}

std::uint32_t Dll_Command::run() { return post() == DLL_COMMAND_RET_OK ? 1u : 0u; }

void Dll_Command::set_result(bool ok) {
  code_ = ok ? DLL_COMMAND_RET_OK : DLL_COMMAND_RET_ERROR;
  log_return();
}

// Keeps 0, 2, 3 and 4; a 5 or a negative code becomes 1.
void Dll_Command::set_code(std::int32_t code) {
  switch (code) {
  case DLL_COMMAND_RET_OK:
  case DLL_COMMAND_RET_ERROR_EEPROM_IMAGE_INVALID:
  case DLL_COMMAND_RET_ERROR_DUT_CLOCK_FREQ_INVALID:
  case DLL_COMMAND_RET_ERROR_FPGA_DOES_NOT_EXIST:
    code_ = code;
    break;
  default:
    code_ = DLL_COMMAND_RET_ERROR;
  }
  log_return();
}

void Dll_Command::set_open_result(std::int32_t result) {
  if (result == 0)
    code_ = DLL_COMMAND_RET_OK;
  else if (result == 2)
    code_ = DLL_COMMAND_RET_ERROR_USER_FILENAME_NOT_SUPPORTED;
  else
    code_ = DLL_COMMAND_RET_ERROR;
  log_return();
}

void Dll_Command::refuse(Board* board, const char* text) {
  if (board)
    board->set_error("%s", text);
  else
    Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD) << text << '\n';
  set_result(false);
}

void Dll_Command::record_exception(const char*) {}

void Dll_Command::log_return() {
  Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD) << "return:" << dll_command_ret_name(code_) << '\n';
}
