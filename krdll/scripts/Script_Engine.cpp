/*
 * Builds and runs device scripts and keeps track of the objects they create. Every board takes a
 * slot in the script-side array active_boards and every DUT one in active_duts; the engine acts on
 * them by evaluating texts such as "active_boards[0]=name_create()". Parameters do not appear in
 * these texts but go through the script interface record, which must be filled before the
 * evaluation. Calls go in the order init, init_board, init_dut, with end_dut and end_board to undo
 * them. Requests from scripts come back through handle_request, where GUI changes are copied and
 * queued before the host's handler sees them.
 */
#include "krdll/scripts/Script_Engine.h"

#include "krdll/log/Debug_Log.h"
#include "krdll/scripts/Script_Dll_Interface.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Stored as the DUT handle while script code runs for a board alone.
constexpr KrHandle no_dut = 0xFFFFFFFF;

Debug_Log_Line log_line() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT_EP); }

// The interpreter's messages, collected up to the end of a line.
std::string error_line;

// Compares against ASCII ranges, so the locale has no influence. "dev_5" passes; "5dev", "dev-5"
// and an empty text do not.
bool is_c_identifier(const std::string& text) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
    return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// Accepts both kinds of separator: "a\b/c.cpp" gives "c.cpp". A path without one comes back whole,
// and one that ends in a separator gives an empty text.
std::string after_last_separator(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The library or program file that holds this code.
std::string own_module_path() {
  // Any function compiled into this module would do as the address to look up. Links are resolved
  // so that the result can be compared with the program's path; a failure gives an empty text.
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&script_error_message_callback), &info) || !info.dli_fname)
    return {};
  std::error_code error;
  const fs::path path = fs::canonical(info.dli_fname, error);
  return error ? std::string() : path.string();
}

// True when this code is linked into the program itself and not into a shared library. If the
// program's path cannot be found the answer is false.
bool own_module_is_program(const std::string& module) {
  std::error_code error;
  const fs::path program = fs::canonical("/proc/self/exe", error);
  return !error && program.string() == module;
}

} // namespace

// Text may arrive in pieces: "ab\ncd" logs "ab" and keeps "cd" in error_line until a later call
// brings a line end.
int script_error_message_callback(const char* text) {
  for (const char* c = text; c && *c; ++c) {
    if (*c == '\n' || *c == '\r') {
      log_line() << error_line << '\n';
      error_line.clear();
    } else {
      error_line += *c;
    }
  }
  return 0;
}

// The script interface holds a plain function pointer, which cannot name a member function, so
// this forwards to the single engine.
Interface_Ret script_request_trampoline(Request_Handler_Data data, Request_Message* message,
                                        Request_Response* response) {
  return Script_Engine::instance().handle_request(data, message, response);
}

Script_Engine& Script_Engine::instance() {
  static Script_Engine engine;
  return engine;
}

// Slots are taken from the front and given back at the end, so a released slot is reused only
// after those already waiting.
Script_Engine::Script_Engine() {
  for (unsigned slot = 0; slot < MAX_BOARD; ++slot)
    free_board_slots_.push_back(slot);
}

Script_Engine::~Script_Engine() = default;

const std::vector<std::string>& Script_Engine::common_files() {
  static const std::vector<std::string> files = {"script_api.h", "gen_access.h",    "gen_access.cpp",   "utils.h",
                                                 "utils.cpp",    "spi_auto_mode.h", "spi_auto_mode.cpp"};
  return files;
}

void Script_Engine::set_build_settings(const Script_Build_Settings& settings) { build_settings_ = settings; }

Interpreter::Settings Script_Engine::interpreter_settings(const std::string& extra_options,
                                                          const std::string& image_directory) const {
  Interpreter::Settings settings;
  const std::string module = own_module_path();
  std::string compiler = build_settings_.compiler;
  // The build setting wins, then the environment variable, then "c++". A variable that is set but
  // empty counts as not set.
  if (compiler.empty()) {
    const char* chosen = std::getenv("KR5_SCRIPT_COMPILER");
    compiler = chosen && *chosen ? chosen : "c++";
  }
  settings.compiler = compiler;
  std::string headers = build_settings_.header_folder;
  // Without a configured folder the headers are expected beside this module: /opt/kr/lib.so leads
  // to /opt/kr/include.
  if (headers.empty() && !module.empty())
    headers = (fs::path(module).parent_path() / "include").string();
  const fs::path scripts = fs::path(image_directory) / "scripts";
  // The script folders come before the library's headers, and compilers search -I folders in
  // order, so a script header hides a library header of the same name.
  settings.include_folders = {(scripts / "include").string(), scripts.string()};
  settings.source_roots = {image_directory};
  if (!headers.empty()) {
    settings.include_folders.push_back(headers);
    settings.source_roots.push_back(headers);
  }
  // Options are split at white space and quotes have no meaning here, so a single option cannot
  // contain a space.
  std::istringstream options(extra_options);
  for (std::string option; options >> option;)
    settings.extra_flags.push_back(option);
  // A script can be linked against this code only if it is a shared library. When it is part of
  // the program, or its path is unknown, link_library stays unset.
  if (!module.empty() && !own_module_is_program(module))
    settings.link_library = module;
  settings.cache_folder = build_settings_.cache_folder;
  return settings;
}

void Script_Engine::init(const std::string& extra_options, const std::string& image_directory) {
  const Interpreter::Settings settings = interpreter_settings(extra_options, image_directory);
  // This text is only for the log. The interpreter receives the settings themselves, so editing
  // the text does not change how scripts are built.
  std::string command = settings.compiler;
  for (const std::string& flag : Interpreter::fixed_flags(settings.compiler))
    command += " " + flag;
  for (const std::string& folder : settings.include_folders)
    command += " -I" + folder;
  for (const std::string& flag : settings.extra_flags)
    command += " " + flag;

  // Tracing of the interpreted original has no counterpart for compiled
  // scripts; the switch file is still reported so that nobody waits for traces.
  if (std::ifstream((fs::path(image_directory) / "scripts" / "__log.txt").string()))
    log_line() << "__log.txt found:  script tracing is not available for compiled scripts\n";
  else
    log_line() << "__log.txt not found:  Logs not enabled\n";
  log_line() << "CINT init params:" << command << '\n';

  // Created once; a later init configures the same interpreter again. The settings must be in
  // place before load_common, which is the first use of them here.
  if (!interpreter_)
    interpreter_ =
        std::make_unique<Interpreter>([](const std::string& text) { script_error_message_callback(text.c_str()); });
  interpreter_->init(settings);
  interpreter_->load_common(common_files());
}

// The host's handler stays in the engine and scripts are given the trampoline, so requests made
// through the record pass handle_request first.
void Script_Engine::set_request_handler(Request_Handler_Data data, Request_Handler handler) {
  request_handler_data_ = data;
  request_handler_ = handler;
  script_dll_interface_set_request_handler(nullptr, script_request_trampoline);
}

void Script_Engine::scratch_all() {
  if (interpreter_)
    interpreter_->scratch_all();
}

// The caller picks a failure value its own check will recognise. The create calls pass 0, because
// a null object pointer and a failed evaluation are the same to them.
long long Script_Engine::evaluate(const std::string& text, long long failure_value) {
  if (!interpreter_) {
    log_line() << "interpreter not started\n";
    return failure_value;
  }
  const Interpreter::Value value = interpreter_->calc(text);
  return value.valid ? value.number : failure_value;
}

bool Script_Engine::load_file(const std::string& name) { return interpreter_ && interpreter_->load_file(name); }

std::string Script_Engine::load_script(KrHandle board, KrHandle dut, const std::string& search_pattern,
                                       const std::string& script_path, const std::string& extension_pattern) {
  // Stored before loading, so code that runs during the load already finds the handles. They stay
  // stored when the load fails.
  script_dll_interface_set_board_dut(board, dut);
  const std::string name = after_last_separator(script_path);
  log_line() << "load_script: script name:" << script_path << " [" << name << "]\n";

  // The base name comes from the pattern, not from the file that was found. With "*.brd.cpp" as
  // extension, "scripts/kr.x1*.brd.cpp" becomes "scripts/kr.x1", then "kr.x1", then "kr_x1". The
  // extension has to go first, as it would no longer match once its dots were replaced.
  std::string basename = search_pattern;
  const std::size_t extension = basename.rfind(extension_pattern);
  if (extension != std::string::npos)
    basename.erase(extension);
  basename = after_last_separator(basename);
  for (char& c : basename)
    if (c == '.')
      c = '_';
  // The name comes from an EEPROM through the image map and becomes part of
  // the texts evaluated, so it must be a plain C identifier.
  if (!is_c_identifier(basename)) {
    log_line() << "load_script: basename is not a C identifier, script refused:" << basename << '\n';
    return {};
  }
  if (!interpreter_ || !interpreter_->load_file(name)) {
    log_line() << "load_script: script not loaded:" << name << '\n';
    return {};
  }
  log_line() << "load_script: basename:" << basename << '\n';
  return basename;
}

// Throws for an unknown handle instead of inserting an empty record, as operator[] on the map
// would.
Board_Script_Record& Script_Engine::find_board(KrHandle board) {
  const auto found = boards_.find(board);
  if (found == boards_.end())
    throw std::out_of_range("unknown board handle " + std::to_string(board));
  return found->second;
}

// Returns copies of the texts, so the result stays usable after the record has been erased.
Script_Engine::Object Script_Engine::board_object(KrHandle board) {
  const Board_Script_Record& record = find_board(board);
  return {record.basename, "active_boards[" + std::to_string(record.slot) + "]"};
}

Script_Engine::Object Script_Engine::dut_object(KrHandle board, KrHandle dut) {
  const Board_Script_Record& record = find_board(board);
  const auto found = record.duts.find(dut);
  if (found == record.duts.end())
    throw std::out_of_range("unknown DUT handle " + std::to_string(dut));
  // active_duts is one flat array with MAX_DUT places for each board: board slot 2 and DUT slot 0
  // give 2 * MAX_DUT + 0.
  const unsigned index = record.slot * MAX_DUT + found->second.slot;
  return {found->second.basename, "active_duts[" + std::to_string(index) + "]"};
}

int Script_Engine::init_board(const Cypress_Eeprom* eeprom, KrHandle board, const std::string& search_pattern,
                              const std::string& script_path) {
  if (free_board_slots_.empty()) {
    log_line() << "init_board: no more free boards\n";
    return INTERFACE_RET_ERROR;
  }
  if (boards_.count(board)) {
    log_line() << "init_board failed: board already has a script object:" << board << '\n';
    return INTERFACE_RET_ERROR;
  }
  const std::string basename = load_script(board, no_dut, search_pattern, script_path, "*.brd.cpp");
  // A script that was refused or did not build has no objects to make, so it
  // takes no slot either.
  if (basename.empty()) {
    log_line() << "init_board failed: script not loaded\n";
    return INTERFACE_RET_ERROR;
  }
  Board_Script_Record record;
  record.slot = free_board_slots_.front();
  free_board_slots_.pop_front();
  record.basename = basename;
  // A single free slot means that a board holds one DUT at a time; init_dut refuses another until
  // end_dut gives the slot back.
  record.free_dut_slots = {0};
  // Stored before the object exists, because board_object needs the record to form the text.
  boards_[board] = std::move(record);

  Object object;
  try {
    object = board_object(board);
  } catch (const std::out_of_range&) {
    log_line() << "Could not find board:" << board << '\n';
    return INTERFACE_RET_ERROR;
  }
  // For base name "kr_x1" in slot 0 this is "active_boards[0]=kr_x1_create()". The assignment
  // yields the new pointer, so one evaluation both stores the object and shows whether it was
  // made.
  const std::string text = object.text + "=" + basename + "_create()";
  // Has to come before the evaluation: a script's create function can fetch the EEPROM only from
  // the record.
  if (const int stored = dll_set_params_board_create(eeprom); stored != 0) {
    log_line() << "dll_set_params_board_create failed\n";
    return stored;
  }
  log_line() << "init_board: cmd:" << text << '\n';
  if (evaluate(text, 0) != 0)
    return INTERFACE_RET_OK;
  log_line() << "init_board failed: object not created\n";
  // The slot and record were taken before the create call, so they have to be given up again when
  // it fails.
  end_board(board);
  return INTERFACE_RET_ERROR;
}

int Script_Engine::init_dut(const Dut_Eeprom* dut_eeprom, const Fmc_Eeprom* fmc_eeprom, KrHandle board, KrHandle dut,
                            const std::string& search_pattern, const std::string& script_path) {
  // Loaded before the board is looked up, so the current handles are replaced even if the DUT is
  // then refused.
  const std::string basename = load_script(board, dut, search_pattern, script_path, "*.dut.cpp");
  if (basename.empty()) {
    log_line() << "init_dut failed: script not loaded\n";
    return INTERFACE_RET_ERROR;
  }
  const auto found = boards_.find(board);
  if (found == boards_.end()) {
    log_line() << "init_dut failed: board" << board << '\n';
    return INTERFACE_RET_ERROR;
  }
  Board_Script_Record& record = found->second;
  if (record.free_dut_slots.empty()) {
    log_line() << "init_dut failed: no more free DUTs\n";
    return INTERFACE_RET_ERROR;
  }
  if (record.duts.count(dut)) {
    log_line() << "init_dut failed: DUT already has a script object:" << dut << '\n';
    return INTERFACE_RET_ERROR;
  }
  record.duts[dut] = {record.free_dut_slots.front(), basename};
  record.free_dut_slots.pop_front();

  Object board_text;
  Object dut_text;
  try {
    board_text = board_object(board);
  } catch (const std::out_of_range&) {
    log_line() << "init_dut failed: board:" << board << '\n';
    return INTERFACE_RET_ERROR;
  }
  try {
    dut_text = dut_object(board, dut);
  } catch (const std::out_of_range&) {
    log_line() << "init_dut failed: board:" << board << " dut:" << dut << '\n';
    return INTERFACE_RET_ERROR;
  }
  // The DUT's create function receives the board's script object, as in
  // "active_duts[0]=kr_x1_create(active_boards[0])", so the board must have been set up first.
  const std::string text = dut_text.text + "=" + basename + "_create(" + board_text.text + ")";
  if (const int stored = dll_set_params_dut_create(dut_eeprom, fmc_eeprom); stored != 0) {
    log_line() << "dll_set_params_dut_create failed\n";
    return stored;
  }
  log_line() << "init_dut: cmd:" << text << '\n';
  if (evaluate(text, 0) != 0)
    return INTERFACE_RET_OK;
  log_line() << "init_dut failed: object not created\n";
  return INTERFACE_RET_ERROR;
}

// Works from the script side inwards: destroy the object, clear its array place, then drop the
// record. A script call that fails returns early and leaves record and slot taken, so the place is
// not handed to another DUT.
int Script_Engine::end_dut(KrHandle board, KrHandle dut) {
  script_dll_interface_set_board_dut(board, dut);
  Object object;
  try {
    object = dut_object(board, dut);
  } catch (const std::out_of_range&) {
    log_line() << "Could not close DUT\n";
    return INTERFACE_RET_ERROR;
  }
  if (const int failed = run_entry("destroy", object.basename + "_destroy(" + object.text + ")"))
    return failed;
  if (const int failed = run_entry("end_dut", object.text + "=0"))
    return failed;
  const auto found = boards_.find(board);
  if (found == boards_.end() || !found->second.duts.count(dut)) {
    log_line() << "end_dut: DUT not valid\n";
    return INTERFACE_RET_ERROR;
  }
  // The slot has to be read before erase removes the record that holds it.
  found->second.free_dut_slots.push_back(found->second.duts[dut].slot);
  found->second.duts.erase(dut);
  return INTERFACE_RET_OK;
}

int Script_Engine::end_board(KrHandle board) {
  if (!boards_.count(board)) {
    log_line() << "end_board failed\n";
    return INTERFACE_RET_ERROR;
  }
  // The handles are collected first because end_dut erases from the map, which would invalidate an
  // iterator standing on that entry.
  std::vector<KrHandle> duts;
  for (const auto& [handle, record] : boards_[board].duts)
    duts.push_back(handle);
  // DUT objects go before the board object they were created with. The first failure stops here
  // and leaves the board in place.
  for (KrHandle dut : duts)
    if (const int result = end_dut(board, dut); result != 0) {
      log_line() << "Could not close DUT\n";
      return result;
    }
  // end_dut has stored a DUT handle, so the board's own destroy call needs the record set back to
  // no DUT.
  script_dll_interface_set_board_dut(board, no_dut);
  const Object object = board_object(board);
  if (const int failed = run_entry("destroy", object.basename + "_destroy(" + object.text + ")"))
    return failed;
  if (const int failed = run_entry("end_board", object.text + "=0"))
    return failed;
  const auto found = boards_.find(board);
  if (found == boards_.end()) {
    log_line() << "end_board failed\n";
    return INTERFACE_RET_ERROR;
  }
  // The slot is returned before erase, which invalidates found.
  free_board_slots_.push_back(found->second.slot);
  boards_.erase(found);
  return INTERFACE_RET_OK;
}

// Passes requests straight to the host's handler, except GUI changes. Those are queued, and the
// script gets INTERFACE_RET_OK at once while gui_change_running_ is set; otherwise the queue is
// flushed before returning.
Interface_Ret Script_Engine::handle_request(Request_Handler_Data data, Request_Message* message,
                                            Request_Response* response) {
  if (!message)
    return INTERFACE_RET_ERROR;
  if (message->id != REQUEST_PROPAGATE_GUI_CHANGED) {
    if (!request_handler_) {
      log_line() << "request_handler NOT set.\n";
      return INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
    }
    return request_handler_(data, message, response);
  }
  const Request_Payload_Propagate_Gui_Changed& change = message->data.propagate_gui_changed;
  log_line() << "GUI control changed: tab:" << change.tab_index << " control:" << change.control_index << '\n';
  Pending_Gui_Change pending;
  pending.board = change.handle_board;
  pending.dut = change.handle_dut;
  pending.tab_index = change.tab_index;
  pending.control_index = change.control_index;
  // A deep copy, because a queued change can outlast the script call whose control definition it
  // refers to.
  pending.definition = std::make_unique<Control_Definition_Copy>(change.control_def);
  pending_gui_changes_.push_back(std::move(pending));
  if (gui_change_running_)
    return INTERFACE_RET_OK;
  return static_cast<Interface_Ret>(flush_gui_changes());
}

int Script_Engine::flush_gui_changes() {
  // The handler may lead to new changes being reported while this runs;
  // those wait in the member list for their own flush.
  std::vector<Pending_Gui_Change> changes;
  changes.swap(pending_gui_changes_);
  if (!request_handler_) {
    log_line() << "request_handler NOT set.\n";
    return INTERFACE_RET_ERROR;
  }
  // Changes reach the handler in the order they were reported. Each definition belongs to the
  // local list, so the pointer in the message is valid only until this function returns.
  for (Pending_Gui_Change& change : changes) {
    Request_Message message{};
    message.id = REQUEST_PROPAGATE_GUI_CHANGED;
    message.data.propagate_gui_changed = {change.board, change.dut, change.tab_index, change.control_index,
                                          change.definition->definition()};
    Request_Response response{};
    if (request_handler_(request_handler_data_, &message, &response) != INTERFACE_RET_OK) {
      log_line() << "request_handler failed.\n";
      return INTERFACE_RET_ERROR;
    }
  }
  return INTERFACE_RET_OK;
}
