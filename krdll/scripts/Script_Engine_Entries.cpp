// The entry calls of Script_Engine: each writes its outputs' defaults, looks
// up the object, builds the entry's text, tests an optional entry for
// existence, stores the parameters, evaluates the text and reads the results.
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Debug_Log_Dumps.h"
#include "krdll/log/Debug_Log_Names.h"
#include "krdll/scripts/Script_Dll_Interface.h"
#include "krdll/scripts/Script_Engine.h"
#include "krdll/scripts/Script_Log_Names.h"

#include <stdexcept>

namespace {

constexpr KrHandle no_dut = 0xFFFFFFFF;
// A writable array because KrString points to non-const char. gui_tab_enum hands out this address
// itself, so a caller must neither free the title nor write to it.
char registers_title[] = "Registers";

Debug_Log_Line log_line(int module = KR_DEBUG_MODULE_SCRIPT_EP) { return Debug_Log::instance().stream(module); }

// Outputs are optional: a null pointer drops the value. The entry calls fetch into locals first,
// so their log lines can show a result the caller did not ask for.
template <typename T> void put(T* out, const T& value) {
  if (out)
    *out = value;
}

} // namespace

// Takes the whole call text and looks up what stands before the first parenthesis:
// "abc_get_type(active_duts[3])" is tested as "abc_get_type". A text without a parenthesis is
// taken whole, since find then gives npos. With no interpreter the answer is false, so optional
// entries count as absent.
bool Script_Engine::is_defined(const std::string& text) const {
  const std::string name = text.substr(0, text.find('('));
  return interpreter_ && interpreter_->has_function(name);
}

// Binds the handles before the lookup, so they stay bound even when the DUT turns out unknown. On
// failure text keeps its former content. For base name "abc", entry "get_type" and DUT slot 3 the
// result is "abc_get_type(active_duts[3])".
int Script_Engine::dut_entry_text(KrHandle board, KrHandle dut, const char* entry, std::string& text) {
  script_dll_interface_set_board_dut(board, dut);
  try {
    const Object object = dut_object(board, dut);
    text = object.basename + "_" + entry + "(" + object.text + ")";
  } catch (const std::out_of_range&) {
    log_line() << "DUT not valid\n";
    return INTERFACE_RET_ERROR;
  }
  return INTERFACE_RET_OK;
}

int Script_Engine::run_entry(const std::string& name, const std::string& text) {
  log_line() << name << ": cmd:" << text << '\n';
  // A text that cannot be evaluated yields INTERFACE_RET_ERROR, so a required function missing
  // from the script ends in the same failure path as a non-zero answer from the script itself.
  const int result = static_cast<int>(evaluate(text, INTERFACE_RET_ERROR));
  if (result != 0)
    log_line() << name << " failed\n";
  return result;
}

// This entry is required: existence is not tested, so a script without it fails here, unlike
// execute_dut_initialization, which takes absence as success.
int Script_Engine::execute_board_initialization(KrHandle board) {
  script_dll_interface_set_board_dut(board, no_dut);
  std::string text;
  try {
    const Object object = board_object(board);
    text = object.basename + "_execute_board_initialization(" + object.text + ")";
  } catch (const std::out_of_range&) {
    log_line() << "board not valid\n";
    return INTERFACE_RET_ERROR;
  }
  return run_entry("execute_board_initialization", text);
}

int Script_Engine::execute_dut_initialization(KrHandle board, KrHandle dut) {
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "execute_dut_initialization", text))
    return failed;
  if (!is_defined(text)) {
    log_line() << "execute_dut_initialization: not defined.  Skipping. \n";
    return INTERFACE_RET_OK;
  }
  return run_entry("execute_dut_initialization", text);
}

int Script_Engine::get_type(KrHandle board, KrHandle dut, Script_Device_Type* type) {
  // Written before the first possible return, so the caller holds a defined value after an unknown
  // DUT, an absent function or a failed run. The same order is kept for the outputs of the other
  // entry calls.
  put(type, SCRIPT_DEVICE_ADC);
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "get_type", text))
    return failed;
  if (!is_defined(text)) {
    log_line() << "get_type: not defined: " << text << '\n';
    log_line() << "get_type: Assuming ADC.\n";
    return INTERFACE_RET_OK;
  }
  if (const int failed = run_entry("get_type", text))
    return failed;
  // The entry's own return value is a mere status; the type comes back separately through
  // dll_get_return_type and has to be fetched after the evaluation.
  Script_Device_Type result = SCRIPT_DEVICE_ADC;
  dll_get_return_type(&result);
  put(type, result);
  log_line() << "get_type: " << result << '\n';
  return INTERFACE_RET_OK;
}

int Script_Engine::get_clock_frequency(KrHandle board, KrHandle dut, KrDouble* frequency) {
  put(frequency, 0.0);
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "get_clock_frequency", text))
    return failed;
  if (const int failed = run_entry("get_clock_frequency", text))
    return failed;
  KrDouble result = 0.0;
  dll_get_return_clock_frequency(&result);
  put(frequency, result);
  log_line() << "get_clock_frequency: freq:" << result << '\n';
  return INTERFACE_RET_OK;
}

// Runs two independent optional entries, first for the tabs, then for the title. When the first
// fails, the title function is not run. When the second fails, the call returns failure though
// tab_count and tabs are already filled in.
int Script_Engine::gui_tab_enum(KrHandle board, KrHandle dut, KrWord* tab_count, Kr_Gui_Tab** tabs, KrString* title) {
  put(tab_count, KrWord{0});
  put(tabs, static_cast<Kr_Gui_Tab*>(nullptr));
  put(title, static_cast<KrString>(registers_title));
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "gui_tab_enum", text))
    return failed;
  if (is_defined(text)) {
    if (const int failed = run_entry("gui_tab_enum", text))
      return failed;
    KrWord count = 0;
    Kr_Gui_Tab* records = nullptr;
    dll_get_return_gui_tab_enum(&count, &records);
    put(tab_count, count);
    put(tabs, records);
    log_line() << "gui_tab_enum: tab count:" << count << '\n';
    for (KrWord i = 0; records && i < count; ++i)
      log_line() << "gui_tab_enum:\ttab caption[" << i << "]:" << (records[i].caption ? records[i].caption : "")
                 << '\n';
  } else {
    log_line() << "gui_tab_enum: not defined.  Returning 0 tabs.\n";
  }

  dut_entry_text(board, dut, "gui_tabs_title", text);
  KrString result = nullptr;
  if (is_defined(text)) {
    if (const int failed = run_entry("gui_tabs_title", text))
      return failed;
    dll_get_return_gui_tabs_title(&result);
  } else {
    log_line() << "gui_tabs_title: not defined: " << text << '\n';
    log_line() << "gui_tabs_title: Assuming \"Registers\".\n";
  }
  // Catches three cases at once: no title function, a null title and an empty one. They give
  // "Registers".
  if (!result || !*result)
    result = registers_title;
  put(title, result);
  log_line() << "gui_tabs_title: " << result << '\n';
  return INTERFACE_RET_OK;
}

int Script_Engine::gui_control_enum(KrHandle board, KrHandle dut, KrWord tab_index, KrWord* control_count,
                                    KrControlDefinition** definitions) {
  put(control_count, KrWord{0});
  put(definitions, static_cast<KrControlDefinition*>(nullptr));
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "gui_control_enum", text))
    return failed;
  if (!is_defined(text)) {
    log_line() << "gui_control_enum: not defined. Returning 0 controls\n";
    return INTERFACE_RET_OK;
  }
  log_line() << "tab:" << tab_index << '\n';
  // The tab index travels through the parameter store because the evaluated text carries just the
  // object as argument. It has to be set before run_entry, or the script would run without it.
  dll_set_params_gui_control_enum(tab_index);
  if (const int failed = run_entry("gui_control_enum", text))
    return failed;
  KrWord count = 0;
  KrControlDefinition* records = nullptr;
  dll_get_return_gui_control_enum(&count, &records);
  put(control_count, count);
  put(definitions, records);
  log_line() << "gui_control_enum: control count:" << count << '\n';
  for (KrWord i = 0; records && i < count; ++i)
    log_line() << records[i] << '\n';
  return INTERFACE_RET_OK;
}

int Script_Engine::gui_control_change(KrHandle board, KrHandle dut, KrWord tab_index, KrWord control_index,
                                      const KrControlDefinition* definition) {
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "gui_control_change", text))
    return failed;
  if (!is_defined(text)) {
    log_line() << "gui_control_change: not defined.  No changes processed.\n";
    return INTERFACE_RET_OK;
  }
  // Changes the script reports meanwhile wait until the entry is done.
  gui_change_running_ = true;
  dll_set_params_gui_control_change(tab_index, control_index, definition);
  log_line() << "gui_control_change: cmd:" << text << '\n';
  const int result = static_cast<int>(evaluate(text, INTERFACE_RET_ERROR));
  // Cleared before the result is tested, so the failure path and the success path both leave with
  // the hold lifted.
  gui_change_running_ = false;
  if (result != 0) {
    log_line() << "gui_control_change failed\n";
    return result;
  }
  // Forwards the changes held back during the entry, and the answer of that step becomes the
  // answer of the whole call. After a failed entry this point is not reached.
  return flush_gui_changes();
}

int Script_Engine::get_capture_parameters(KrHandle board, KrHandle dut, KrWord* count,
                                          Kr_Capture_Configuration** configurations,
                                          Kr_Priv_Cap_Config** private_configurations) {
  put(count, KrWord{0});
  put(configurations, static_cast<Kr_Capture_Configuration*>(nullptr));
  put(private_configurations, static_cast<Kr_Priv_Cap_Config*>(nullptr));
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "get_capture_parameters", text))
    return failed;
  if (const int failed = run_entry("get_capture_parameters", text))
    return failed;
  KrWord result_count = 0;
  Kr_Capture_Configuration* records = nullptr;
  Kr_Priv_Cap_Config* private_records = nullptr;
  dll_get_return_capture_parameters(&result_count, &records, &private_records);
  put(count, result_count);
  put(configurations, records);
  put(private_configurations, private_records);
  log_line() << "get_capture_configurations: cap config count:" << result_count << '\n';
  return INTERFACE_RET_OK;
}

int Script_Engine::execute_capture_actions(KrHandle board, KrHandle dut, const Kr_Priv_Cap_Req* request,
                                           Script_Capture_Stage stage) {
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "execute_capture_actions", text))
    return failed;
  // Absence answers 0 and not the skip value, so the capture code still performs its own
  // handshake.
  if (!is_defined(text)) {
    log_line() << "execute_capture_actions: not defined.  Skipping.\n";
    return INTERFACE_RET_OK;
  }
  dll_set_params_execute_capture(request, stage);
  log_line() << "execute_capture_actions: cmd:" << text << '\n';
  const int result = static_cast<int>(evaluate(text, INTERFACE_RET_ERROR));
  // 1 asks the capture code to skip its own handshake; it is no failure.
  if (result != 0 && result != INTERFACE_RET_SKIP_DATA_HANDSHAKE)
    log_line() << "execute_capture_actions failed\n";
  // Passed on unchanged: the caller has to tell 0, the skip value and a failure apart, as a plain
  // non-zero test would take a skip for an error.
  return result;
}

int Script_Engine::execute_post_capture_actions(KrHandle board, KrHandle dut, const Kr_Priv_Cap_Req* request,
                                                KrWord* raw_data, KrWord raw_size, KrWord* result_data,
                                                KrWord result_size) {
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "execute_post_capture_actions", text))
    return failed;
  if (!is_defined(text)) {
    log_line() << "execute_post_capture_actions: not defined.  Skipping.\n";
    return INTERFACE_RET_OK;
  }
  // The buffers are handed over by address with their sizes, so they must stay valid until
  // run_entry returns. When the function is absent, result_data is left as the caller passed it.
  dll_set_params_execute_post_capture(request, raw_data, raw_size, result_data, result_size);
  return run_entry("execute_post_capture_actions", text);
}

int Script_Engine::get_dac_download_parameters(KrHandle board, KrHandle dut, KrWord* count,
                                               Kr_Dac_Download_Configuration** configurations) {
  put(count, KrWord{0});
  put(configurations, static_cast<Kr_Dac_Download_Configuration*>(nullptr));
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "get_dac_download_parameters", text))
    return failed;
  if (!is_defined(text)) {
    log_line() << "get_dac_download_parameters: not defined.  Returning 0 configs.\n";
    return INTERFACE_RET_OK;
  }
  if (const int failed = run_entry("get_dac_download_parameters", text))
    return failed;
  KrWord result_count = 0;
  Kr_Dac_Download_Configuration* records = nullptr;
  dll_get_return_dac_download_configuration(&result_count, &records);
  put(count, result_count);
  put(configurations, records);
  log_line() << "get_dac_download_parameters: config count:" << result_count << '\n';
  return INTERFACE_RET_OK;
}

// Logs the request before the lookup, so it shows up even when the DUT is unknown. A null data is
// skipped in the dump but passed to the parameter store as it is.
int Script_Engine::dac_cmd_process(KrHandle board, KrHandle dut, Kr_Dac_Cmd command, const Kr_Dac_Cmd_Data* data) {
  log_line() << "dac_cmd_process: Dumping request:\n";
  if (data)
    log_line() << *data << '\n';
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "dac_cmd_process", text))
    return failed;
  if (!is_defined(text)) {
    log_line() << "dac_cmd_process: not defined.  Skipping.\n";
    return INTERFACE_RET_OK;
  }
  dll_set_params_download_dac_cmd(command, data);
  return run_entry("dac_cmd_process", text);
}

// value is 0 after a failure, which looks the same as a register that reads 0; the return value
// alone tells them apart. The function is required, so a script without it fails.
int Script_Engine::general_access_rd(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord bus_index,
                                     KrWord device_address, KrWord address_width, KrWord address, KrWord data_width,
                                     KrWord* value) {
  put(value, KrWord{0});
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "general_access_rd", text))
    return failed;
  dll_set_params_general_access_rd(method, bus_index, device_address, address_width, address, data_width);
  if (const int failed = run_entry("general_access_rd", text))
    return failed;
  KrWord result = 0;
  dll_get_return_general_access_rd(&result);
  put(value, result);
  log_line() << "general_access_rd:" << result << '\n';
  return INTERFACE_RET_OK;
}

int Script_Engine::general_access_wr(KrHandle board, KrHandle dut, Kr_Debug_Access_Method method, KrWord bus_index,
                                     KrWord device_address, KrWord address_width, KrWord address, KrWord data_width,
                                     KrWord value) {
  std::string text;
  if (const int failed = dut_entry_text(board, dut, "general_access_wr", text))
    return failed;
  dll_set_params_general_access_wr(method, bus_index, device_address, address_width, address, data_width, value);
  return run_entry("general_access_wr", text);
}

int Script_Engine::version(KrHandle board, KrHandle dut, KrString* text_out) {
  put(text_out, static_cast<KrString>(nullptr));
  script_dll_interface_set_board_dut(board, dut);
  std::string text;
  try {
    // Built by hand because this function takes no object: dut_entry_text would add an argument.
    // The object is looked up for its base name alone, giving for example "abc_version()".
    text = dut_object(board, dut).basename + "_version()";
  } catch (const std::out_of_range&) {
    log_line() << "DUT not valid\n";
    return INTERFACE_RET_ERROR;
  }
  if (const int failed = run_entry("version", text))
    return failed;
  KrString result = nullptr;
  dll_get_return_version(&result);
  put(text_out, result);
  log_line() << "version:" << (result ? result : "") << '\n';
  return INTERFACE_RET_OK;
}

// Polls the board first and then its DUTs in ascending handle order, the order of the map. The
// first non-zero result ends the round, so later DUTs are not polled in it.
int Script_Engine::poll_hook(KrHandle board) {
  script_dll_interface_set_board_dut(board, no_dut);
  std::vector<std::string> texts;
  try {
    const Object object = board_object(board);
    texts.push_back(object.basename + "_poll_hook(" + object.text + ")");
  } catch (const std::out_of_range&) {
    log_line() << "Board not valid\n";
    return INTERFACE_RET_ERROR;
  }
  // The handles are copied out before a hook runs, so the loop does not depend on map iterators
  // while scripts execute.
  std::vector<KrHandle> duts;
  for (const auto& [handle, record] : find_board(board).duts)
    duts.push_back(handle);
  // Pass 0 uses the board text pushed above, pass i the DUT at i - 1, hence the <= bound: two DUTs
  // make three passes.
  for (std::size_t i = 0; i <= duts.size(); ++i) {
    if (i > 0) {
      try {
        // Looked up anew right before its own hook, so a DUT that has gone in the meantime is
        // noticed and ends the round with an error.
        const Object object = dut_object(board, duts[i - 1]);
        texts.push_back(object.basename + "_poll_hook(" + object.text + ")");
      } catch (const std::out_of_range&) {
        log_line() << "DUT invalid\n";
        return INTERFACE_RET_ERROR;
      }
    }
    const std::string& text = texts.back();
    if (!is_defined(text))
      continue;
    log_line(KR_DEBUG_MODULE_BOARD_STATE_POLLING) << "poll: cmd:" << text << '\n';
    if (const int result = static_cast<int>(evaluate(text, INTERFACE_RET_ERROR)); result != 0) {
      log_line() << "poll failed: object not created\n";
      return result;
    }
  }
  return INTERFACE_RET_OK;
}
