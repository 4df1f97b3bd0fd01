// Exports that install the host's callbacks and switch them on and off.
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/api/krdll_api.h"
#include "krdll/log/Debug_Log.h"

namespace {

// Hands the host's callback pointers, and the switch that turns callbacks on or off, to the
// Dll_Context singleton. Each export builds a temporary command around its one argument and
// returns what run() yields; execute() logs the command, stores the value in the context and
// reports success. The commands derive from Dll_Command and take no board handle, so what they set
// belongs to the library as a whole and not to one board.
Debug_Log_Line cmd_log() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_CMD); }

class Dll_Configure_Gui_Callback : public Dll_Command {
public:
  explicit Dll_Configure_Gui_Callback(KrGuiChangeCallback callback) : callback_(callback) {}
  void execute() override {
    cmd_log() << "Dll_Congiure_Gui_Callback." << '\n';
    // The pointer is passed on as given, null included, so this command has no failing path of its
    // own.
    Dll_Context::instance().set_gui_change_callback(callback_);
    set_result(true);
  }

private:
  const KrGuiChangeCallback callback_;
};

class Dll_Configure_Event_Callback : public Dll_Command {
public:
  explicit Dll_Configure_Event_Callback(KrDllEventCallback callback) : callback_(callback) {}
  void execute() override {
    cmd_log() << "Dll_Configure_Event_Callback." << '\n';
    Dll_Context::instance().set_event_callback(callback_);
    set_result(true);
  }

private:
  const KrDllEventCallback callback_;
};

class Dll_Install_Data_Callback : public Dll_Command {
public:
  explicit Dll_Install_Data_Callback(KrDllDataCallback callback) : callback_(callback) {}
  void execute() override {
    cmd_log() << "Dll_Install_Data_Callback." << '\n';
    Dll_Context::instance().set_data_callback(callback_);
    set_result(true);
  }

private:
  const KrDllDataCallback callback_;
};

class Dll_Enable_Callbacks : public Dll_Command {
public:
  explicit Dll_Enable_Callbacks(KrBool enable) : enable_(enable) {}
  void execute() override {
    cmd_log() << "Dll_Enable_Callbacks" << '\n';
    // Any nonzero value counts as on: 2 enables the callbacks just as 1 does, and only 0 disables
    // them.
    Dll_Context::instance().set_callbacks_enabled(enable_ != 0);
    set_result(true);
  }

private:
  const KrBool enable_;
};

} // namespace

KrBool KrBoardConfigureGuiChangeCallback(KrGuiChangeCallback callback) {
  return Dll_Configure_Gui_Callback(callback).run();
}

KrBool KrBoardConfigureDllEventCallback(KrDllEventCallback callback) {
  return Dll_Configure_Event_Callback(callback).run();
}

KrBool KrBoardInstallDllDataCallback(KrDllDataCallback callback) { return Dll_Install_Data_Callback(callback).run(); }

KrBool KrEnableCallbacks(KrBool enable) { return Dll_Enable_Callbacks(enable).run(); }
