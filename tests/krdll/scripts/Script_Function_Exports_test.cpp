// Every function a device script may call is found by its plain name in the
// built board library, which device scripts link against.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

// A fixed list of function names is looked up one by one in the built library, loaded at run time
// as a script's dependency would be. The lookup goes by exported symbol name, so it fails both
// when a function is missing and when it is hidden or has a mangled C++ name. The list is kept by
// hand: a new script function is not covered until its name is added. Names must match the
// exported symbols letter for letter, including spellings such as propogate and mesage. Two
// further lookups check that internal helpers are not exported.
const std::vector<std::string> script_functions = {
    // Binding of the request handler, board and DUT.
    "script_dll_interface_init", "script_dll_interface_set_request_handler", "script_dll_interface_set_board_dut",
    // Entry parameters and results.
    "script_set_return_version", "dll_get_return_version", "dll_set_params_board_create",
    "script_get_params_board_create", "dll_set_params_dut_create", "script_get_params_dut_create",
    "script_set_return_type", "dll_get_return_type", "script_set_return_clock_frequency",
    "dll_get_return_clock_frequency", "script_set_return_gui_tab_enum", "dll_get_return_gui_tab_enum",
    "script_set_return_gui_tabs_title", "dll_get_return_gui_tabs_title", "dll_set_params_gui_control_enum",
    "script_get_params_gui_control_enum", "script_set_return_gui_control_enum", "dll_get_return_gui_control_enum",
    "dll_set_params_gui_control_change", "script_get_params_gui_control_change", "script_set_return_capture_parameters",
    "dll_get_return_capture_parameters", "dll_set_params_execute_capture", "script_get_params_execute_capture",
    "dll_set_params_execute_post_capture", "script_get_params_execute_post_capture",
    "script_set_return_dac_download_configuration", "dll_get_return_dac_download_configuration",
    "dll_set_params_download_dac_cmd", "script_get_params_download_dac_cmd", "dll_set_params_general_access_rd",
    "script_get_params_general_access_rd", "script_set_return_general_access_rd", "dll_get_return_general_access_rd",
    "dll_set_params_general_access_wr", "script_get_params_general_access_wr",
    // Pin configuration.
    "script_pin_configure_init", "script_pin_configure_add_pin", "script_request_pin_configure",
    // Control definitions.
    "script_gui_init_defs", "script_gui_fini_defs", "script_gui_deallocate_string", "script_gui_allocate_string",
    "script_gui_reallocate_string", "script_gui_defs_different", "script_gui_copy_def",
    "script_gui_combobox_create_list", "script_gui_combobox_add_item",
    // Requests.
    "script_request_mm_rd", "script_request_mm_wr", "script_request_wait", "script_request_gui_control_changed",
    "script_request_propogate_event", "script_request_bulk_usb_tx", "script_request_bulk_usb_rx",
    "script_request_get_fpga_clock_counts", "script_request_reset_fpga",
    // Sequence builders.
    "script_seq_init", "script_seq_add_cmd_idle", "script_seq_add_cmd_rd", "script_seq_add_cmd_wr",
    "script_seq_add_cmd_drv", "script_seq_add_cmd_output_enable", "script_seq_add_cmd_port_fpga_get_options",
    "script_seq_add_cmd_port_fpga_set_options", "script_seq_add_cmd_port_fpga_set_state", "script_seq_add_cmd_mm_rd",
    "script_seq_add_cmd_mm_wr", "script_seq_add_cmd_auto_spi_rd", "script_seq_add_cmd_auto_spi_wr",
    "script_seq_add_cmd_dcm_adv", "script_seq_add_cmd_dcm_scan", "script_seq_add_cmd_wait",
    // I2C.
    "script_i2c_rd", "script_i2c_wr", "script_seq_add_cmd_i2c_rd", "script_seq_add_cmd_i2c_wr",
    "script_request_execute_sequence",
    // Sequence readers.
    "script_seq_get_return_cmd_idle", "script_seq_get_return_cmd_rd", "script_seq_get_return_cmd_wr",
    "script_seq_get_return_cmd_drv", "script_seq_get_return_cmd_output_enable",
    "script_seq_get_return_cmd_port_fpga_get_options", "script_seq_get_return_cmd_port_fpga_set_options",
    "script_seq_get_return_cmd_port_fpga_set_state", "script_seq_get_return_cmd_mm_rd",
    "script_seq_get_return_cmd_mm_wr", "script_seq_get_return_cmd_auto_spi_rd", "script_seq_get_return_cmd_auto_spi_wr",
    "script_seq_get_return_cmd_dcm_adv", "script_seq_get_return_cmd_dcm_scan", "script_seq_get_return_cmd_wait",
    "script_seq_get_return_cmd_i2c_rd", "script_seq_get_return_cmd_i2c_wr",
    // Utilities and debug output.
    "script_load_file", "script_util_init_cap_configs", "script_util_extract_bits", "script_util_extract_bits_double",
    "script_util_set_bits", "script_process_return", "script_debug_out", "script_debug_out_pre",
    "script_debug_out_kr_return", "script_debug_out_kr_data_format", "script_debug_out_kr_dut_eeprom_type",
    "script_debug_out_kr_dac_cmd", "script_debug_out_krregistercontrol", "script_debug_out_krnumvaluetype",
    "script_debug_out_krbitsize", "script_debug_out_krregistertype", "script_debug_out_krregisteraction",
    "script_debug_out_kr_hw_change_id", "script_debug_out_kr_mesage_box_id", "script_debug_out_kr_dll_event_id",
    "script_debug_out_kr_debug_access_method", "script_debug_out_kr_debug_module", "script_debug_out_interface_ret",
    "script_debug_out_script_capture_stage", "script_debug_out_script_device_type",
    "script_debug_out_kr_version_number", "script_debug_out_kr_dac_download_configuration",
    "script_debug_out_kr_dac_cmd_data", "script_debug_out_kr_capture_configuration", "script_debug_out_kr_dut_info",
    "script_debug_out_kr_capture_request", "script_debug_out_kr_gui_tab", "script_debug_out_krcontroldefinition",
    "script_debug_out_kr_dll_event_param", "script_debug_out_kr_priv_cap_config", "script_debug_out_kr_priv_cap_req",
    "script_debug_out_endl", "script_test"};

// Compiling and linking the tests would not show a lost export, since a name in a string is
// resolved only when dlsym runs. A successful lookup proves that the symbol exists, but not that
// its parameters or return type are those a script expects.
TEST(Script_Function_Exports, EveryScriptFunctionResolvesByNameInTheBuiltLibrary) {
  // RTLD_NOW resolves the library's undefined functions during the load, so an unmet dependency
  // shows up here and not at a first call. RTLD_LOCAL keeps its symbols from serving libraries
  // loaded later. KRDLL_PATH must be defined by the build as the path of the library.
  void* library = ::dlopen(KRDLL_PATH, RTLD_NOW | RTLD_LOCAL);
  // Stops the test on a failed load, because a null handle would make every lookup below
  // meaningless. dlerror gives the loader's reason.
  ASSERT_NE(library, nullptr) << ::dlerror();
  // Uses an expectation that does not abort, so one run lists every missing name. None of these
  // are data symbols that could sit at address null, so a null result means not found.
  for (const std::string& name : script_functions)
    EXPECT_NE(::dlsym(library, name.c_str()), nullptr) << name;
  // The helpers behind them stay inside.
  EXPECT_EQ(::dlsym(library, "send_cmd"), nullptr);
  // A C++ member function is exported under its mangled name, so present of Script_Input_Check has
  // to be looked up in this form. If its signature changes, the name changes too, and this check
  // passes without testing anything until it is updated.
  EXPECT_EQ(::dlsym(library, "_ZN18Script_Input_Check7presentEPKcPKvS1_"), nullptr);
  ::dlclose(library);
}

} // namespace
