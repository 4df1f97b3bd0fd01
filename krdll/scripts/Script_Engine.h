#pragma once

#include "krdll/api/fmc_def.h"
#include "krdll/api/krdll_private_types.h"
#include "krdll/api/script_def.h"
#include "krdll/scripts/Control_Definition_Copy.h"
#include "krdll/scripts/compiler/Interpreter.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A DUT's script object within its board.
struct Dut_Script_Record {
  unsigned slot = 0;
  std::string basename;
};

// A board's script object and its DUTs.
struct Board_Script_Record {
  unsigned slot = 0;
  std::string basename;
  std::map<KrHandle, Dut_Script_Record> duts;
  std::deque<unsigned> free_dut_slots;
};

// A GUI change a script reported, held until it is forwarded. The definition
// is a deep copy: the script's own record may be gone by then.
struct Pending_Gui_Change {
  KrHandle board = 0;
  KrHandle dut = 0;
  KrWord tab_index = 0;
  KrWord control_index = 0;
  std::unique_ptr<Control_Definition_Copy> definition;
};

// How the script modules are built. Empty texts take the defaults.
struct Script_Build_Settings {
  // KR5_SCRIPT_COMPILER, else "c++".
  std::string compiler;
  // The folder holding the library's script headers: "include" beside the
  // library (or the program) that holds the engine.
  std::string header_folder;
  // Object_Cache::default_folder().
  std::string cache_folder;
};

// The board library's single driver of the script interpreter: it starts the
// interpreter, loads board and DUT scripts, creates and ends their objects in
// the slots of active_boards and active_duts, calls their entries and routes
// the requests scripts send back to the board side. Worker thread only.
// Operations that return int answer an Interface_Ret value: 0 success, any
// other value failure (1 from execute_capture_actions: skip the handshake).
class Script_Engine {
public:
  struct Object {
    std::string basename;
    std::string text; // "active_boards[s]" or "active_duts[d]"
  };

  static Script_Engine& instance();

  Script_Engine();
  ~Script_Engine();
  Script_Engine(const Script_Engine&) = delete;
  Script_Engine& operator=(const Script_Engine&) = delete;

  // Takes effect at the next init.
  void set_build_settings(const Script_Build_Settings& settings);

  void init(const std::string& extra_options, const std::string& image_directory);
  void set_request_handler(Request_Handler_Data data, Request_Handler handler);
  void scratch_all();

  int init_board(const Cypress_Eeprom* eeprom, KrHandle board, const std::string& search_pattern,
                 const std::string& script_path);
  int init_dut(const Dut_Eeprom* dut_eeprom, const Fmc_Eeprom* fmc_eeprom, KrHandle board, KrHandle dut,
               const std::string& search_pattern, const std::string& script_path);
  int end_board(KrHandle board);
  int end_dut(KrHandle board, KrHandle dut);
  // The script's base name; empty when the script was refused or failed to load.
  std::string load_script(KrHandle board, KrHandle dut, const std::string& search_pattern,
                          const std::string& script_path, const std::string& extension_pattern);

  // Loads one more script file, found by its plain name like the common
  // files (a script's own request); false when it did not load.
  bool load_file(const std::string& name);

  // These three throw std::out_of_range for an unknown handle.
  Board_Script_Record& find_board(KrHandle board);
  Object board_object(KrHandle board);
  Object dut_object(KrHandle board, KrHandle dut);

  Interface_Ret handle_request(Request_Handler_Data data, Request_Message* message, Request_Response* response);

  // Entry calls.
  int execute_board_initialization(KrHandle board);
  int execute_dut_initialization(KrHandle board, KrHandle dut);
  int get_type(KrHandle board, KrHandle dut, Script_Device_Type* type);
  int get_clock_frequency(KrHandle board, KrHandle dut, KrDouble* frequency);
  int gui_tab_enum(KrHandle board, KrHandle dut, KrWord* tab_count, Kr_Gui_Tab** tabs, KrString* title);
  int gui_control_enum(KrHandle board, KrHandle dut, KrWord tab_index, KrWord* control_count,
                       KrControlDefinition** definitions);
  int gui_control_change(KrHandle board, KrHandle dut, KrWord tab_index, KrWord control_index,
                         const KrControlDefinition* definition);
  int get_capture_parameters(KrHandle board, KrHandle dut, KrWord* count, Kr_Capture_Configuration** configurations,
                             Kr_Priv_Cap_Config** private_configurations);
  int execute_capture_actions(KrHandle board, KrHandle dut, const Kr_Priv_Cap_Req* request, Script_Capture_Stage stage);
  int execute_post_capture_actions(KrHandle board, KrHandle dut, const Kr_Priv_Cap_Req* request, KrWord* raw_data,
                                   KrWord raw_size, KrWord* result_data, KrWord result_size);
  int get_dac_download_parameters(KrHandle board, KrHandle dut, KrWord* count,
                                  Kr_Dac_Download_Configuration** configurations);
  int dac_cmd_process(KrHandle board, KrHandle dut, Kr_Dac_Cmd command, const Kr_Dac_Cmd_Data* data);
  int general_access_rd(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord bus_index,
                        KrWord device_address, KrWord address_width, KrWord address, KrWord data_width, KrWord* value);
  int general_access_wr(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord bus_index,
                        KrWord device_address, KrWord address_width, KrWord address, KrWord data_width, KrWord value);
  int version(KrHandle board, KrHandle dut, KrString* text);
  int poll_hook(KrHandle board);
  bool is_defined(const std::string& text) const;
  int flush_gui_changes();

  // The common script files, loaded in this order.
  static const std::vector<std::string>& common_files();

private:
  // Evaluates an engine text; a text the interpreter could not evaluate
  // (a missing function, say) gives failure_value.
  long long evaluate(const std::string& text, long long failure_value);
  // Binds the handles, finds the DUT object and builds
  // "<basename>_<entry>(<object>)"; non-zero (logged) when the DUT is unknown.
  int dut_entry_text(KrHandle board, KrHandle dut, const char* entry, std::string& text);
  // Logs "<name>: cmd:<text>", evaluates the text and logs "<name> failed"
  // for a non-zero result, which it answers.
  int run_entry(const std::string& name, const std::string& text);
  Interpreter::Settings interpreter_settings(const std::string& extra_options,
                                             const std::string& image_directory) const;

  bool gui_change_running_ = false;
  std::vector<Pending_Gui_Change> pending_gui_changes_;
  Request_Handler_Data request_handler_data_ = nullptr;
  Request_Handler request_handler_ = nullptr;
  std::map<KrHandle, Board_Script_Record> boards_;
  std::deque<unsigned> free_board_slots_;
  Script_Build_Settings build_settings_;
  std::unique_ptr<Interpreter> interpreter_;
};

// Registered with the script interface as the request handler.
Interface_Ret script_request_trampoline(Request_Handler_Data data, Request_Message* message,
                                        Request_Response* response);
// Receives the interpreter's message text in pieces and writes it to the
// debug log line by line. Returns 0.
int script_error_message_callback(const char* text);
