/*
 * Passes parameters and results between the library and a script through one record in static
 * storage. One side stores values with a set function, the entry runs, and the other side fetches
 * them with the matching get function; results travel back the same way. Each pair agrees on its
 * slots only by using the same fields, so both halves have to change together. Because word0 to
 * word5 serve many pairs, values must be fetched before another set function reuses their slots.
 * Pointers are passed on as they are, so what they point to must live until the receiver has
 * finished with it.
 */
#include "krdll/scripts/Script_Dll_Interface.h"

namespace {

// Starts zeroed, so a get function called before its set function yields null pointers and zeros
// instead of indeterminate values.
Script_Dll_Interface record{};

// A null out means the caller does not want that value. T is deduced from both arguments, so a
// slot whose type differs from the caller's variable fails to compile instead of being converted.
template <typename T> void put(T* out, const T& value) {
  if (out)
    *out = value;
}

} // namespace

// Gives the live record, not a snapshot: what a caller changes through the reference is what the
// get functions return next.
Script_Dll_Interface& script_dll_interface() { return record; }

// Leaves the record as it is; values stored before this call survive it.
Interface_Ret script_dll_interface_init() { return INTERFACE_RET_OK; }

Interface_Ret script_dll_interface_set_request_handler(Request_Handler_Data request_handler_data,
                                                       Request_Handler request_handler) {
  record.request_handler_data = request_handler_data;
  record.request_handler = request_handler;
  return INTERFACE_RET_OK;
}

// These two slots have no get function here and are read through script_dll_interface(). They keep
// the last handles stored, so they must be set again before script code runs for another board or
// DUT.
Interface_Ret script_dll_interface_set_board_dut(KrWord cur_board_handle, KrWord cur_dut_handle) {
  record.cur_board_handle = cur_board_handle;
  record.cur_dut_handle = cur_dut_handle;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_set_params_board_create(const Cypress_Eeprom* cypress_eeprom) {
  record.cypress_eeprom = cypress_eeprom;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_board_create(const Cypress_Eeprom** cypress_eeprom) {
  put(cypress_eeprom, record.cypress_eeprom);
  return INTERFACE_RET_OK;
}

// Both pointers are replaced together, so a null fmc clears the one left by the DUT created
// before.
Interface_Ret dll_set_params_dut_create(const Dut_Eeprom* dut_eeprom, const Fmc_Eeprom* fmc) {
  record.dut_eeprom = dut_eeprom;
  record.fmc = fmc;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_dut_create(const Dut_Eeprom** dut_eeprom, const Fmc_Eeprom** fmc) {
  put(dut_eeprom, record.dut_eeprom);
  put(fmc, record.fmc);
  return INTERFACE_RET_OK;
}

Interface_Ret script_set_return_type(Script_Device_Type device_type) {
  record.device_type = device_type;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_type(Script_Device_Type* device_type) {
  put(device_type, record.device_type);
  return INTERFACE_RET_OK;
}

Interface_Ret script_set_return_clock_frequency(KrDouble d) {
  record.frequency = d;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_clock_frequency(KrDouble* d) {
  put(d, record.frequency);
  return INTERFACE_RET_OK;
}

// The count travels in word0 and the array in a slot of its own. The count must be fetched before
// the next entry stores its parameters, while the tabs pointer stays until this function runs
// again.
Interface_Ret script_set_return_gui_tab_enum(KrWord tab_count, Kr_Gui_Tab* tabs) {
  record.word0 = tab_count;
  record.tabs = tabs;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_gui_tab_enum(KrWord* tab_count, Kr_Gui_Tab** tabs) {
  put(tab_count, record.word0);
  put(tabs, record.tabs);
  return INTERFACE_RET_OK;
}

Interface_Ret script_set_return_gui_tabs_title(const char* tabs_title) {
  // The slot has the record's text type; the library never writes through it.
  record.tabs_title = const_cast<KrString>(tabs_title);
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_gui_tabs_title(KrString* tabs_title) {
  put(tabs_title, record.tabs_title);
  return INTERFACE_RET_OK;
}

Interface_Ret dll_set_params_gui_control_enum(KrWord tab_index) {
  record.word0 = tab_index;
  return INTERFACE_RET_OK;
}

// Must be called before script_set_return_gui_control_enum, which reuses word0. For tab 3 with 5
// controls, word0 holds 3 until the script stores its result and 5 afterwards, so a late call
// would return 5 as the tab index.
Interface_Ret script_get_params_gui_control_enum(KrWord* tab_index) {
  put(tab_index, record.word0);
  return INTERFACE_RET_OK;
}

Interface_Ret script_set_return_gui_control_enum(KrWord control_count, KrControlDefinition* control_defs) {
  record.word0 = control_count;
  record.control_defs = control_defs;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_gui_control_enum(KrWord* control_count, KrControlDefinition** control_defs) {
  put(control_count, record.word0);
  put(control_defs, record.control_defs);
  return INTERFACE_RET_OK;
}

// Uses control_def, a slot apart from the control_defs list of the enumeration, so a change does
// not replace the list pointer. It does overwrite word0, the count that belongs to that list.
Interface_Ret dll_set_params_gui_control_change(KrWord tab_index, KrWord control_index,
                                                const KrControlDefinition* control_def) {
  record.word0 = tab_index;
  record.word1 = control_index;
  record.control_def = control_def;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_gui_control_change(KrWord* tab_index, KrWord* control_index,
                                                   const KrControlDefinition** control_def) {
  put(tab_index, record.word0);
  put(control_index, record.word1);
  put(control_def, record.control_def);
  return INTERFACE_RET_OK;
}

// One count is stored for both arrays, so entry i of one goes with entry i of the other and both
// need that many entries.
Interface_Ret script_set_return_capture_parameters(KrWord cap_config_count, Kr_Capture_Configuration* cap_configs,
                                                   Kr_Priv_Cap_Config* priv_cap_configs) {
  record.word0 = cap_config_count;
  record.cap_configs = cap_configs;
  record.priv_cap_configs = priv_cap_configs;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_capture_parameters(KrWord* cap_config_count, Kr_Capture_Configuration** cap_configs,
                                                Kr_Priv_Cap_Config** priv_cap_configs) {
  put(cap_config_count, record.word0);
  put(cap_configs, record.cap_configs);
  put(priv_cap_configs, record.priv_cap_configs);
  return INTERFACE_RET_OK;
}

Interface_Ret dll_set_params_execute_capture(const Kr_Priv_Cap_Req* priv_req, Script_Capture_Stage capture_stage) {
  record.priv_req = priv_req;
  record.capture_stage = capture_stage;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_execute_capture(const Kr_Priv_Cap_Req** priv_req, Script_Capture_Stage* capture_stage) {
  put(priv_req, record.priv_req);
  put(capture_stage, record.capture_stage);
  return INTERFACE_RET_OK;
}

// The sizes sit apart from their buffers: word0 belongs to raw_data and word1 to ret_data. The
// priv_req slot is shared with the plain capture entry, so the request stored last is the one both
// get functions return.
Interface_Ret dll_set_params_execute_post_capture(const Kr_Priv_Cap_Req* priv_req, KrWord* raw_data,
                                                  KrWord raw_data_size, KrWord* ret_data, KrWord ret_data_size) {
  record.priv_req = priv_req;
  record.raw_data = raw_data;
  record.word0 = raw_data_size;
  record.ret_data = ret_data;
  record.word1 = ret_data_size;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_execute_post_capture(const Kr_Priv_Cap_Req** priv_req, KrWord** raw_data,
                                                     KrWord* raw_data_size, KrWord** ret_data, KrWord* ret_data_size) {
  put(priv_req, record.priv_req);
  put(raw_data, record.raw_data);
  put(raw_data_size, record.word0);
  put(ret_data, record.ret_data);
  put(ret_data_size, record.word1);
  return INTERFACE_RET_OK;
}

Interface_Ret script_set_return_dac_download_configuration(KrWord dac_download_data_count,
                                                           Kr_Dac_Download_Configuration* configs) {
  record.word0 = dac_download_data_count;
  record.dac_configs = configs;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_dac_download_configuration(KrWord* dac_download_data_count,
                                                        Kr_Dac_Download_Configuration** configs) {
  put(dac_download_data_count, record.word0);
  put(configs, record.dac_configs);
  return INTERFACE_RET_OK;
}

Interface_Ret dll_set_params_download_dac_cmd(Kr_Dac_Cmd dac_cmd, const Kr_Dac_Cmd_Data* req) {
  record.dac_cmd = dac_cmd;
  record.dac_cmd_data = req;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_download_dac_cmd(Kr_Dac_Cmd* dac_cmd, const Kr_Dac_Cmd_Data** req) {
  put(dac_cmd, record.dac_cmd);
  put(req, record.dac_cmd_data);
  return INTERFACE_RET_OK;
}

// Spreads the access over word0 to word4 in parameter order. The write entry builds on this layout
// and adds word5, so a change here affects both entries.
Interface_Ret dll_set_params_general_access_rd(Kr_Debug_Access_Method access_method, KrWord bus_index,
                                               KrWord device_address, KrWord address_bitwidth, KrWord address,
                                               KrWord data_bitwidth) {
  record.access_method = access_method;
  record.word0 = bus_index;
  record.word1 = device_address;
  record.word2 = address_bitwidth;
  record.word3 = address;
  record.word4 = data_bitwidth;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_general_access_rd(Kr_Debug_Access_Method* access_method, KrWord* bus_index,
                                                  KrWord* device_address, KrWord* address_bitwidth, KrWord* address,
                                                  KrWord* data_bitwidth) {
  put(access_method, record.access_method);
  put(bus_index, record.word0);
  put(device_address, record.word1);
  put(address_bitwidth, record.word2);
  put(address, record.word3);
  put(data_bitwidth, record.word4);
  return INTERFACE_RET_OK;
}

// The value read replaces the bus index in word0. The script therefore has to fetch its parameters
// first; word1 to word4 still hold the request afterwards.
Interface_Ret script_set_return_general_access_rd(KrWord rd_value) {
  record.word0 = rd_value;
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_general_access_rd(KrWord* rd_value) {
  put(rd_value, record.word0);
  return INTERFACE_RET_OK;
}

// Delegating to the read entry keeps the first six parameters in the same slots for both accesses.
Interface_Ret dll_set_params_general_access_wr(Kr_Debug_Access_Method access_method, KrWord bus_index,
                                               KrWord device_address, KrWord address_bitwidth, KrWord address,
                                               KrWord data_bitwidth, KrWord wr_value) {
  dll_set_params_general_access_rd(access_method, bus_index, device_address, address_bitwidth, address, data_bitwidth);
  record.word5 = wr_value;
  return INTERFACE_RET_OK;
}

Interface_Ret script_get_params_general_access_wr(Kr_Debug_Access_Method* access_method, KrWord* bus_index,
                                                  KrWord* device_address, KrWord* address_bitwidth, KrWord* address,
                                                  KrWord* data_bitwidth, KrWord* wr_value) {
  // Null pointers may be passed here too, since the read entry skips them through put.
  script_get_params_general_access_rd(access_method, bus_index, device_address, address_bitwidth, address,
                                      data_bitwidth);
  put(wr_value, record.word5);
  return INTERFACE_RET_OK;
}

Interface_Ret script_set_return_version(const char* str) {
  // The cast only fits the text to the slot's type. The characters stay the script's, so whoever
  // fetches the pointer must treat them as read-only.
  record.version = const_cast<KrString>(str);
  return INTERFACE_RET_OK;
}

Interface_Ret dll_get_return_version(KrString* str) {
  put(str, record.version);
  return INTERFACE_RET_OK;
}
