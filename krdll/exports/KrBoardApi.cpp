// Exports that enumerate, open, reset and close boards, read a board's last
// error and shut the library down.
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Command.h"
#include "krdll/boards/Board_Manager.h"
#include "krdll/boards/context/Dll_Shutdown.h"
#include "krdll/api/krdll_api.h"
#include "krdll/log/Debug_Log.h"

#include <cstdio>

namespace {

// Dll_Board_Enum parses this text, so it must stay four decimal numbers separated by dots.
constexpr const char* library_version = "2.0.0.5";
// Handed out as a char* like a board's own error text; never written.
char invalid_handle_text[] = "Cannot retrieve error from invalid board handle";

Debug_Log_Line log(int module) { return Debug_Log::instance().stream(module); }

// Fills the caller's count and names through the manager, and the version from library_version.
// The version is written only when enumeration succeeds; after a failure it keeps whatever the
// caller had in it.
class Dll_Board_Enum : public Dll_Command {
public:
  Dll_Board_Enum(KrWord* count, char*** names, KrVersionNumber* version)
      : count_(count), names_(names), version_(version) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "DLL_Board_Enum" << '\n';
    if (!count_ || !names_ || !version_)
      return refuse(nullptr, "Invalid argument: board count, name list or version missing");
    const bool ok = Board_Manager::instance().enum_boards(count_, names_);
    if (ok) {
      int fields[4] = {};
      std::sscanf(library_version, "%d.%d.%d.%d", &fields[0], &fields[1], &fields[2], &fields[3]);
      version_->Major = static_cast<KrWord>(fields[0]);
      version_->Minor = static_cast<KrWord>(fields[1]);
      version_->Release = static_cast<KrWord>(fields[2]);
      version_->Build = static_cast<KrWord>(fields[3]);
      log(KR_DEBUG_MODULE_GEN) << "Dll version:" << library_version << '\n';
    } else {
      log(KR_DEBUG_MODULE_GEN) << "Board enum failed" << '\n';
    }
    set_result(ok);
  }

private:
  KrWord* const count_;
  char*** const names_;
  KrVersionNumber* const version_;
};

// Only the status and version pointers are required. The image name is not checked here but goes
// through text_or_empty on its way to the manager.
class Dll_Board_Open : public Dll_Command {
public:
  Dll_Board_Open(KrHandle board, KrString cpu_image, int32_t* status, KrVersionNumber* version)
      : board_(board), cpu_image_(cpu_image), status_(status), version_(version) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Board_Open" << '\n';
    if (!status_ || !version_)
      return refuse(nullptr, "Invalid argument: status or firmware version missing");
    // The outcome is recorded with set_open_result, where the other commands here use set_result;
    // keep that distinction when changing how open reports.
    set_open_result(Board_Manager::instance().open_board(board_, text_or_empty(cpu_image_), status_, version_));
  }

private:
  const KrHandle board_;
  const KrString cpu_image_;
  int32_t* const status_;
  KrVersionNumber* const version_;
};

// Reports true whenever dut_list returns normally, whatever count it leaves behind. A caller
// therefore has to look at the count, not the result, to learn whether there are DUTs.
class Dll_Dut_Enum : public Dll_Command {
public:
  Dll_Dut_Enum(KrHandle board, KrWord* count, char*** names) : board_(board), count_(count), names_(names) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Dut_Enum" << '\n';
    if (!count_ || !names_)
      return refuse(nullptr, "Invalid argument: DUT count or name list missing");
    Board_Manager::instance().dut_list(board_, count_, names_);
    // Has to follow dut_list: earlier, this would log the value the caller passed in.
    log(KR_DEBUG_MODULE_CMD) << "Dll_Dut_Enum: num duts:" << *count_ << '\n';
    set_result(true);
  }

private:
  const KrHandle board_;
  KrWord* const count_;
  char*** const names_;
};

// Hands the raw handle to the manager instead of resolving it to a board first, so the manager's
// answer about the handle becomes the result.
class Dll_Board_Close : public Dll_Command {
public:
  explicit Dll_Board_Close(KrHandle board) : board_(board) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Board_Close:" << board_ << '\n';
    set_result(Board_Manager::instance().board_close(board_));
  }

private:
  const KrHandle board_;
};

// Resolves the handle with board() inside execute(), not in the constructor. A lookup that throws
// leaves execute() before set_result is reached, since nothing is caught here.
class Dll_Reset_Fpga : public Board_Command {
public:
  explicit Dll_Reset_Fpga(KrHandle board) : Board_Command(board) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Reset_Fpga" << '\n';
    set_result(board().reset_fpga());
  }
};

class Dll_Check_Firmware_Active : public Board_Command {
public:
  explicit Dll_Check_Firmware_Active(KrHandle board) : Board_Command(board) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Check_Firmware_Active" << '\n';
    set_result(board().check_firmware_active());
  }
};

// Handles a failed lookup itself, unlike the other board commands here, because the caller is
// asking for a text and should get one even for a bad handle. That case yields the fixed message
// and false; a found board yields its own text and true.
class Dll_Read_Last_Error : public Board_Command {
public:
  Dll_Read_Last_Error(KrHandle board, char** text) : Board_Command(board), text_(text) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Read_Last_Error" << '\n';
    if (!text_)
      return refuse(nullptr, "Invalid argument: error text pointer missing");
    // Declared outside the try so that only the lookup is guarded. An exception from last_error()
    // is then not mistaken for an invalid handle.
    Board* found = nullptr;
    try {
      found = &board();
    } catch (...) {
      *text_ = invalid_handle_text;
      return set_result(false);
    }
    // The text lives in the board and stays valid until the board is closed.
    *text_ = const_cast<char*>(found->last_error());
    set_result(true);
  }

private:
  char** const text_;
};

} // namespace

// The command is a temporary that is destroyed when this statement ends, so nothing may keep a
// reference to it after run(). It stores the caller's pointers without copying what they point to.
KrBool KrBoardEnum(KrWord* boardCount, char*** boardNames, KrVersionNumber* libraryVersion) {
  return Dll_Board_Enum(boardCount, boardNames, libraryVersion).run();
}

KrBool KrBoardOpen(KrHandle board, KrString cpuImageName, int32_t* status, KrVersionNumber* firmwareVersion) {
  return Dll_Board_Open(board, cpuImageName, status, firmwareVersion).run();
}

KrBool KrBoardDUTEnum(KrHandle board, KrWord* dutCount, char*** dutNames) {
  return Dll_Dut_Enum(board, dutCount, dutNames).run();
}

KrBool KrBoardClose(KrHandle board) { return Dll_Board_Close(board).run(); }

// Acts on the FPGA of the one board behind the handle; the command itself does not close the
// board.
KrBool KrBoardReset(KrHandle board) { return Dll_Reset_Fpga(board).run(); }

KrBool KrBoardResetAll(void) { return 1; }

KrBool KrBoardCheckFirmwareActive(KrHandle board) { return Dll_Check_Firmware_Active(board).run(); }

// The caller must not free or write the text: it belongs to the board, or is the shared static
// message when the handle is bad.
KrBool KrBoardReadLastError(KrHandle board, char** text) { return Dll_Read_Last_Error(board, text).run(); }

KrBool KrShutdown(void) { return Dll_Shutdown().run(); }
