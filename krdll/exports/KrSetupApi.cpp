// Exports that set the library up: the debug log, the image directory and
// the simulator and DUT switches.
#include "krdll/boards/Board_Manager.h"
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/api/krdll_api.h"
#include "krdll/log/Debug_Log.h"

#include <string>

namespace {

// Changes settings that hold for the whole library, so no command here takes a board handle. Each
// one logs itself and then hands its value to Debug_Log, Dll_Context or Board_Manager, the
// singletons where the setting outlives the command. Missing strings and unknown module numbers
// are refused with a null board, as there is none to attach the error to. The two log switches
// also start the context once they have been applied.
Debug_Log_Line cmd_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD); }

class Dll_Debug_Module_Modify : public Dll_Command {
public:
  // The conversion to unsigned lets one upper bound catch negative numbers as well: -1 becomes
  // 4294967295, which is far above the module count.
  Dll_Debug_Module_Modify(Kr_Debug_Module module, KrBool on) : module_(static_cast<std::uint32_t>(module)), on_(on) {}
  void execute() override {
    cmd_log() << "Dll_Debug_Module_Modify" << '\n';
    if (module_ >= static_cast<std::uint32_t>(Debug_Log::module_count))
      return refuse(nullptr, ("Invalid debug module:" + std::to_string(module_)).c_str());
    // The switch is set before start(), so whatever the start logs already follows the new
    // setting. The cast back to int cannot go wrong after the range check above.
    Debug_Log::instance().set_module(static_cast<int>(module_), on_ != 0);
    Dll_Context::instance().start();
    set_result(true);
  }

private:
  const std::uint32_t module_;
  const KrBool on_;
};

// Addresses no single module, so there is no number to check and no way to be refused.
class Dll_Debug_Module_Modify_All : public Dll_Command {
public:
  explicit Dll_Debug_Module_Modify_All(KrBool on) : on_(on) {}
  void execute() override {
    cmd_log() << "Dll_Debug_Module_Modify_All" << '\n';
    Debug_Log::instance().set_all(on_ != 0);
    Dll_Context::instance().start();
    set_result(true);
  }

private:
  const KrBool on_;
};

class Dll_Debug_Module_Set_Output_Filename : public Dll_Command {
public:
  explicit Dll_Debug_Module_Set_Output_Filename(KrString name) : name_(name) {}
  void execute() override {
    cmd_log() << "Dll_Debug_Module_Set_Output_Filename" << '\n';
    // Only a null pointer is refused. True then means that the name was handed to the log, not
    // that the file could be opened.
    if (!name_)
      return refuse(nullptr, "Invalid argument: log file name missing");
    Debug_Log::instance().set_output_filename(name_);
    set_result(true);
  }

private:
  const KrString name_;
};

class Dll_Change_Image_Directory : public Dll_Command {
public:
  explicit Dll_Change_Image_Directory(KrString directory) : directory_(directory) {}
  void execute() override {
    cmd_log() << "Dll_Change_Image_Directory" << '\n';
    if (!directory_)
      return refuse(nullptr, "Invalid argument: image directory missing");
    // True means that the directory was handed over; whether it exists or holds images is not
    // looked at here.
    Dll_Context::instance().set_image_directory(directory_);
    set_result(true);
  }

private:
  const KrString directory_;
};

// Has no member for the host's flag: KrEnableSimulator drops it, and the command only logs itself
// and reports success.
class Dll_Enable_Simulator : public Dll_Command {
public:
  void execute() override {
    cmd_log() << "Dll_Enable_Simulator" << '\n';
    set_result(true);
  }
};

class Dll_Allow_Unnamed_Duts : public Dll_Command {
public:
  explicit Dll_Allow_Unnamed_Duts(KrBool allow) : allow_(allow) {}
  void execute() override {
    cmd_log() << "Dll_Allow_Unnamed_Dut" << '\n';
    // Kept by the board manager and not by a board, so it is not tied to any one handle.
    Board_Manager::instance().set_allow_unnamed_duts(allow_ != 0);
    set_result(true);
  }

private:
  const KrBool allow_;
};

} // namespace

KrBool KrDebugModuleModify(Kr_Debug_Module module, KrBool on) { return Dll_Debug_Module_Modify(module, on).run(); }

KrBool KrDebugModuleModifyAll(KrBool on) { return Dll_Debug_Module_Modify_All(on).run(); }

KrBool KrDebugModuleSetOutputFilename(KrString fileName) {
  return Dll_Debug_Module_Set_Output_Filename(fileName).run();
}

KrBool KrChangeImageDirectory(KrString directory) { return Dll_Change_Image_Directory(directory).run(); }

KrBool KrEnableSimulator(KrBool) { return Dll_Enable_Simulator().run(); }

KrBool KrAllowUnnamedDUTs(KrBool allow) { return Dll_Allow_Unnamed_Duts(allow).run(); }

// Reports failure for every script number, without running a command or writing to the log.
KrBool KrSetSimulatorScript(KrWord) { return 0; }
