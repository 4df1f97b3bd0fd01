/*
 * Forwards the calls a board makes for its scripts to the one shared Script_Engine, and passes the
 * engine's integer answers for boards and DUTs through result_of on the way back. The host keeps
 * no state of its own, so whatever one call sets up for a later one lives in the engine. Two
 * things go beyond forwarding: the engine is created while the library loads, and init_board and
 * init_dut pin the library in memory before they call the engine.
 */
#include "krdll/boards/context/Engine_Script_Host.h"

#include "krdll/scripts/Script_Engine.h"

#include <dlfcn.h>

namespace {

// The methods below reach the engine through here, so every Engine_Script_Host object works on the
// same one.
Script_Engine& engine() { return Script_Engine::instance(); }

// The engine is made while the library loads, before the worker starts: the
// worker's end, at unload or at exit, then comes before the engine's, so the
// last board closes and the scripts are scratched on a living engine.
[[maybe_unused]] Script_Engine& engine_at_load = Script_Engine::instance();

// Script modules link against the library that holds this code. Once one is
// loaded, the library stays loaded until the process ends: otherwise the
// worker's scratch of the last module would unload the library under the
// worker's own feet, or a host's unload would wait on a worker that waits
// for the loader.
void keep_library_loaded() {
  // The initialiser of a function-local static runs once, on the first call, even if several
  // threads arrive together. Its answer is kept, so a failed attempt is not repeated by later
  // calls.
  static const bool kept = [] {
    Dl_info info{};
    // The address of this very function tells the loader which loaded object is meant, so no
    // library name or path has to be written down here. dladdr answers zero on failure.
    if (!::dladdr(reinterpret_cast<void*>(&keep_library_loaded), &info) || !info.dli_fname)
      return false;
    // RTLD_NOLOAD yields a handle only if the library is already in memory, so no second copy can
    // be loaded. RTLD_NODELETE then marks that loaded library as one to keep.
    void* self = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // dlopen added a reference, which is given back here. The RTLD_NODELETE mark outlives the
    // handle, so the library stays mapped even when its reference count reaches zero.
    if (self)
      ::dlclose(self);
    return self != nullptr;
  }();
  (void)kept;
}

} // namespace

Interface_Ret Engine_Script_Host::result_of(int value) {
  // The test relies on INTERFACE_RET_OK being the lowest and INTERFACE_RET_ERROR_FATAL the highest
  // value. An enumerator added outside that span would come back as INTERFACE_RET_ERROR until the
  // bounds here are moved.
  if (value < INTERFACE_RET_OK || value > INTERFACE_RET_ERROR_FATAL)
    return INTERFACE_RET_ERROR;
  return static_cast<Interface_Ret>(value);
}

// The board manager starts the engine with no extra compiler options.
Interface_Ret Engine_Script_Host::init(const std::string& image_directory) {
  engine().init("", image_directory);
  // The answer is fixed: nothing from the engine's start is reported through it.
  return INTERFACE_RET_OK;
}

void Engine_Script_Host::set_request_handler(Request_Handler handler) {
  // The engine takes one more argument ahead of the handler; this host passes null for it.
  engine().set_request_handler(nullptr, handler);
}

// Takes no index: the call concerns the whole engine, not the boards of one host.
void Engine_Script_Host::scratch_all() { engine().scratch_all(); }

Interface_Ret Engine_Script_Host::init_board(const Cypress_Eeprom& board, KrWord board_index,
                                             const std::string& pattern, const std::string& path) {
  // This comes before the engine call because that call may load a script module, and the library
  // has to be pinned by the time such a module can be unloaded again.
  keep_library_loaded();
  return result_of(engine().init_board(&board, board_index, pattern, path));
}

Interface_Ret Engine_Script_Host::init_dut(const Dut_Eeprom& dut, const Fmc_Eeprom& fmc, KrWord board_index,
                                           KrWord dut_index, const std::string& pattern, const std::string& path) {
  // A DUT's script can be the first module to load, so the pin is repeated here; after the first
  // call it costs only the check of a static.
  keep_library_loaded();
  return result_of(engine().init_dut(&dut, &fmc, board_index, dut_index, pattern, path));
}

// Does not undo the pin made by init_board: the library stays loaded after the last board has
// ended.
Interface_Ret Engine_Script_Host::end_board(KrWord board_index) { return result_of(engine().end_board(board_index)); }

Interface_Ret Engine_Script_Host::end_dut(KrWord board_index, KrWord dut_index) {
  return result_of(engine().end_dut(board_index, dut_index));
}

Interface_Ret Engine_Script_Host::execute_board_initialization(KrWord board_index) {
  return result_of(engine().execute_board_initialization(board_index));
}

Interface_Ret Engine_Script_Host::execute_dut_initialization(KrWord board_index, KrWord dut_index) {
  return result_of(engine().execute_dut_initialization(board_index, dut_index));
}

Interface_Ret Engine_Script_Host::poll_hook(KrWord board_index) { return result_of(engine().poll_hook(board_index)); }

Interface_Ret Engine_Script_Host::gui_tab_enum(KrWord board_index, KrWord dut_index, KrWord* count, Kr_Gui_Tab** tabs,
                                               KrString* title) {
  // The three out pointers go on as they came. Nothing here reads or sets them, so after a failure
  // they hold whatever the engine left in them.
  return result_of(engine().gui_tab_enum(board_index, dut_index, count, tabs, title));
}

Interface_Ret Engine_Script_Host::gui_control_enum(KrWord board_index, KrWord dut_index, KrWord tab_index,
                                                   KrWord* count, KrControlDefinition** controls) {
  return result_of(engine().gui_control_enum(board_index, dut_index, tab_index, count, controls));
}

Interface_Ret Engine_Script_Host::gui_control_change(KrWord board_index, KrWord dut_index, KrWord tab_index,
                                                     KrWord control_index, KrControlDefinition* definition) {
  // The definition is the caller's own object, passed by pointer, so a change the engine makes to
  // it is seen by the caller.
  return result_of(engine().gui_control_change(board_index, dut_index, tab_index, control_index, definition));
}

Interface_Ret Engine_Script_Host::dac_cmd_process(KrWord board_index, KrWord dut_index, Kr_Dac_Cmd command,
                                                  Kr_Dac_Cmd_Data* data) {
  return result_of(engine().dac_cmd_process(board_index, dut_index, command, data));
}

Interface_Ret Engine_Script_Host::get_type(KrWord board_index, KrWord dut_index, Script_Device_Type* type) {
  return result_of(engine().get_type(board_index, dut_index, type));
}

Interface_Ret Engine_Script_Host::version(KrWord board_index, KrWord dut_index, KrString* text) {
  return result_of(engine().version(board_index, dut_index, text));
}

Interface_Ret Engine_Script_Host::get_capture_parameters(KrWord board_index, KrWord dut_index, KrWord* count,
                                                         Kr_Capture_Configuration** configurations,
                                                         Kr_Priv_Cap_Config** private_configurations) {
  return result_of(
      engine().get_capture_parameters(board_index, dut_index, count, configurations, private_configurations));
}

Interface_Ret Engine_Script_Host::get_dac_download_parameters(KrWord board_index, KrWord dut_index, KrWord* count,
                                                              Kr_Dac_Download_Configuration** configurations) {
  return result_of(engine().get_dac_download_parameters(board_index, dut_index, count, configurations));
}

Interface_Ret Engine_Script_Host::execute_capture_actions(KrWord board_index, KrWord dut_index,
                                                          const Kr_Priv_Cap_Req* request, Script_Capture_Stage stage) {
  return result_of(engine().execute_capture_actions(board_index, dut_index, request, stage));
}

Interface_Ret Engine_Script_Host::execute_post_capture_actions(KrWord board_index, KrWord dut_index,
                                                               const Kr_Priv_Cap_Req* request, KrWord* raw_data,
                                                               KrWord raw_size, KrWord* result_data,
                                                               KrWord result_size) {
  // Both buffers travel as a pointer followed by its size, raw first and result second. The two
  // pairs have the same types, so the compiler would not notice them swapped.
  return result_of(engine().execute_post_capture_actions(board_index, dut_index, request, raw_data, raw_size,
                                                         result_data, result_size));
}

Interface_Ret Engine_Script_Host::get_clock_frequency(KrWord board_index, KrWord dut_index, KrDouble* frequency) {
  return result_of(engine().get_clock_frequency(board_index, dut_index, frequency));
}

Interface_Ret Engine_Script_Host::general_access_rd(KrWord board_index, KrWord dut_index, Kr_Debug_Access_Method method,
                                                    KrWord bus_index, KrWord device_address, KrWord address_width,
                                                    KrWord address, KrWord data_width, KrWord* value) {
  // Most of these arguments are plain KrWords in a row, so their order has to match the engine's
  // by hand; a swapped address and width would still compile.
  return result_of(engine().general_access_rd(board_index, dut_index, method, bus_index, device_address, address_width,
                                              address, data_width, value));
}

Interface_Ret Engine_Script_Host::general_access_wr(KrWord board_index, KrWord dut_index, Kr_Debug_Access_Method method,
                                                    KrWord bus_index, KrWord device_address, KrWord address_width,
                                                    KrWord address, KrWord data_width, KrWord value) {
  // Same argument order as the read, except that the last one is the value itself and not a
  // pointer to receive it.
  return result_of(engine().general_access_wr(board_index, dut_index, method, bus_index, device_address, address_width,
                                              address, data_width, value));
}
