// Exports about the DUT: FPGA load, DUT information, versions, EEPROM type
// and the supported and forced DUTs.
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Command.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/api/krdll_api.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Debug_Log_Dumps.h"

namespace {

// Turns each DUT request of the host into a temporary command that logs itself, checks what it
// needs and calls the board, which fills the host's variables through the pointers. Loading the
// FPGA and reading the DUT information report through set_code, the other commands through
// set_result. The script version command stands apart: it takes one of its two versions from
// Dll_Context instead of the board, and succeeds whatever the board answers.
Debug_Log_Line log(int module) { return Debug_Log::instance().stream(module); }

class Dll_Load_Fpga : public Board_Command {
public:
  Dll_Load_Fpga(KrHandle board, KrHandle dut, KrString file_name, KrVersionNumber* version)
      : Board_Command(board), dut_(dut), file_name_(file_name), version_(version) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Load_Fpga" << '\n';
    Board& board = this->board();
    // The version output is required, but the file name is not among the checked pointers. It goes
    // through text_or_empty instead, so a null name is not refused here.
    if (check_dut(board, dut_) && check_pointer(board, version_, "FPGA version"))
      set_code(board.load_fpga(dut_, text_or_empty(file_name_), version_));
  }

private:
  const KrHandle dut_;
  // Only the pointer is kept, not the text. That is enough because the command runs and ends
  // inside the host's call.
  const KrString file_name_;
  KrVersionNumber* const version_;
};

class Dll_Read_Dut_Info : public Board_Command {
public:
  Dll_Read_Dut_Info(KrHandle board, KrHandle dut, KrDUTInfo* info, KrVersionNumber* revision)
      : Board_Command(board), dut_(dut), info_(info), revision_(revision) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Read_Dut_Info" << '\n';
    Board& board = this->board();
    // Both outputs are checked before the board is asked, so a call with one of them missing does
    // not start the read.
    if (check_dut(board, dut_) && check_pointer(board, info_, "DUT information") &&
        check_pointer(board, revision_, "DUT revision"))
      set_code(board.read_dut_info(dut_, info_, revision_));
  }

private:
  const KrHandle dut_;
  KrDUTInfo* const info_;
  KrVersionNumber* const revision_;
};

class Dll_Get_Script_Versions : public Board_Command {
public:
  Dll_Get_Script_Versions(KrHandle board, KrHandle dut, KrVersionNumber* settings, KrVersionNumber* script)
      : Board_Command(board), dut_(dut), settings_(settings), script_(script) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Get_Script_Versions" << '\n';
    Board& board = this->board();
    // Both pointers are dereferenced for the log further down, so neither may be null past this
    // point. A refused call leaves both of the host's variables untouched.
    if (!check_dut(board, dut_) || !check_pointer(board, settings_, "settings version") ||
        !check_pointer(board, script_, "script version"))
      return;
    // This version belongs to the library's image map and not to a board, so the DUT handle plays
    // no part in it.
    Dll_Context::instance().image_map_version(settings_);
    // A board that cannot tell its script version still answers.
    board.script_versions(dut_, script_);
    log(KR_DEBUG_MODULE_GEN) << "Image map version:" << *settings_ << '\n';
    log(KR_DEBUG_MODULE_GEN) << "DUT script version:" << *script_ << '\n';
    set_result(true);
  }

private:
  const KrHandle dut_;
  KrVersionNumber* const settings_;
  KrVersionNumber* const script_;
};

class Dll_Get_Dut_Eeprom_Type : public Board_Command {
public:
  Dll_Get_Dut_Eeprom_Type(KrHandle board, KrHandle dut, Kr_Dut_Eeprom_Type* type)
      : Board_Command(board), dut_(dut), type_(type) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Get_Dut_Eeprom_Type" << '\n';
    Board& board = this->board();
    // Only the output pointer is checked here; the DUT handle goes to the board as the host gave
    // it.
    if (check_pointer(board, type_, "EEPROM type"))
      set_result(board.dut_eeprom_type(dut_, type_));
  }

private:
  const KrHandle dut_;
  Kr_Dut_Eeprom_Type* const type_;
};

// The list concerns the board as a whole, so there is no DUT handle to check. Names and
// descriptions go together: the host must supply both pointers even if it wants only one of the
// two.
class Dll_Get_Dut_List : public Board_Command {
public:
  Dll_Get_Dut_List(KrHandle board, char** names, char** descriptions)
      : Board_Command(board), names_(names), descriptions_(descriptions) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Get_Dut_List" << '\n';
    Board& board = this->board();
    if (check_pointer(board, names_, "DUT names") && check_pointer(board, descriptions_, "DUT descriptions"))
      set_result(board.supported_duts(names_, descriptions_));
  }

private:
  char** const names_;
  char** const descriptions_;
};

class Dll_Force_Dut : public Board_Command {
public:
  Dll_Force_Dut(KrHandle board, KrHandle dut, KrString name) : Board_Command(board), dut_(dut), name_(name) {}
  void execute() override {
    log(KR_DEBUG_MODULE_CMD) << "Dll_Force_Dut" << '\n';
    Board& board = this->board();
    // A null name is refused, unlike the file name in Dll_Load_Fpga. Whether the name is one the
    // board knows is left to force_dut, whose answer becomes the result.
    if (check_dut(board, dut_) && check_pointer(board, name_, "DUT name"))
      set_result(board.force_dut(dut_, name_));
  }

private:
  const KrHandle dut_;
  const KrString name_;
};

} // namespace

KrBool KrBoardLoadFPGA(KrHandle board, KrHandle dut, KrString fpgaFileName, KrVersionNumber* fpgaVersion) {
  return Dll_Load_Fpga(board, dut, fpgaFileName, fpgaVersion).run();
}

KrBool KrBoardReadDUTInfo(KrHandle board, KrHandle dut, KrDUTInfo* info, KrVersionNumber* dutRevision) {
  return Dll_Read_Dut_Info(board, dut, info, dutRevision).run();
}

// The spelling is part of the exported interface: a host that links to this name would no longer
// find it if it were changed.
KrBool KrGetScriptVerions(KrHandle board, KrHandle dut, KrVersionNumber* settingsVersion,
                          KrVersionNumber* scriptVersion) {
  return Dll_Get_Script_Versions(board, dut, settingsVersion, scriptVersion).run();
}

KrBool KrGetDutEepromType(KrHandle board, KrHandle dut, Kr_Dut_Eeprom_Type* type) {
  return Dll_Get_Dut_Eeprom_Type(board, dut, type).run();
}

KrBool KrGetSupportedDuts(KrHandle board, char** dutNames, char** dutDescriptions) {
  return Dll_Get_Dut_List(board, dutNames, dutDescriptions).run();
}

KrBool KrSetDut(KrHandle board, KrHandle dut, KrString dutName) { return Dll_Force_Dut(board, dut, dutName).run(); }
