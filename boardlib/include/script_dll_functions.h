// The library functions a device script calls, and the ones the library
// uses to pass an entry's parameters and results through the same slots.
// They have C linkage and are exported from the board library, which every
// script module links against. Each returns INTERFACE_RET_OK unless its
// comment says otherwise. A getter writes through each non-null pointer.
#ifndef _SCRIPT_DLL_FUNCTIONS_H_
#define _SCRIPT_DLL_FUNCTIONS_H_

#include "fmc_def.h"
#include "krdll_private_types.h"
#include "script_def.h"

#ifdef __cplusplus
// C linkage gives script modules written in C and in C++ the same unmangled symbol, and default
// visibility keeps the functions exported from a library built with hidden symbols.
#define KR_SCRIPT_API extern "C" __attribute__((visibility("default")))
#else
// C has no extern "C" syntax, so this branch sets the visibility alone; the linkage is the same.
#define KR_SCRIPT_API __attribute__((visibility("default")))
#endif

// Binding of the request handler and the board and DUT every request names.
KR_SCRIPT_API Interface_Ret script_dll_interface_init(void);
// Has to run before the first script_request_ call, which otherwise returns
// INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET.
KR_SCRIPT_API Interface_Ret script_dll_interface_set_request_handler(Request_Handler_Data request_handler_data,
                                                                     Request_Handler request_handler);
// A script request takes no board or DUT argument, so the handles set here decide where it is
// addressed and must be current before script code runs.
KR_SCRIPT_API Interface_Ret script_dll_interface_set_board_dut(KrWord cur_board_handle, KrWord cur_dut_handle);

// Object creation.
KR_SCRIPT_API Interface_Ret dll_set_params_board_create(const Cypress_Eeprom* cypress_eeprom);
// Script half of a parameter pair: the library fills the slot with the dll_set_params_ call, then
// the script's entry reads it here through a pointer it may not write to.
KR_SCRIPT_API Interface_Ret script_get_params_board_create(const Cypress_Eeprom** cypress_eeprom);
KR_SCRIPT_API Interface_Ret dll_set_params_dut_create(const Dut_Eeprom* dut_eeprom, const Fmc_Eeprom* fmc);
// A script that needs only one of the records can pass null for the other.
KR_SCRIPT_API Interface_Ret script_get_params_dut_create(const Dut_Eeprom** dut_eeprom, const Fmc_Eeprom** fmc);

// Device type and clock.
KR_SCRIPT_API Interface_Ret script_set_return_type(Script_Device_Type device_type);
// Library half of a result pair: there is a value to fetch once the script's entry has called
// script_set_return_type.
KR_SCRIPT_API Interface_Ret dll_get_return_type(Script_Device_Type* device_type);
KR_SCRIPT_API Interface_Ret script_set_return_clock_frequency(KrDouble d);
KR_SCRIPT_API Interface_Ret dll_get_return_clock_frequency(KrDouble* d);

// Register panel: tabs, title, controls and control changes.
KR_SCRIPT_API Interface_Ret script_set_return_gui_tab_enum(KrWord tab_count, Kr_Gui_Tab* tabs);
// The pointer carries no length, so fetch tab_count with it: a count of 3 allows indices 0 to 2.
KR_SCRIPT_API Interface_Ret dll_get_return_gui_tab_enum(KrWord* tab_count, Kr_Gui_Tab** tabs);
KR_SCRIPT_API Interface_Ret script_set_return_gui_tabs_title(const char* tabs_title);
// The script gave the title as const char*, so the text must not be written to through the
// KrString returned.
KR_SCRIPT_API Interface_Ret dll_get_return_gui_tabs_title(KrString* tabs_title);
KR_SCRIPT_API Interface_Ret dll_set_params_gui_control_enum(KrWord tab_index);
// Controls are listed for one tab at a time; this index tells the script which tab's controls to
// return.
KR_SCRIPT_API Interface_Ret script_get_params_gui_control_enum(KrWord* tab_index);
// control_count must not exceed the elements behind control_defs, since it is the only bound the
// library gets.
KR_SCRIPT_API Interface_Ret script_set_return_gui_control_enum(KrWord control_count, KrControlDefinition* control_defs);
KR_SCRIPT_API Interface_Ret dll_get_return_gui_control_enum(KrWord* control_count, KrControlDefinition** control_defs);
KR_SCRIPT_API Interface_Ret dll_set_params_gui_control_change(KrWord tab_index, KrWord control_index,
                                                              const KrControlDefinition* control_def);
// A control is named by its tab and its index, so both are needed to find the one that changed.
KR_SCRIPT_API Interface_Ret script_get_params_gui_control_change(KrWord* tab_index, KrWord* control_index,
                                                                 const KrControlDefinition** control_def);

// Capture.
KR_SCRIPT_API Interface_Ret script_set_return_capture_parameters(KrWord cap_config_count,
                                                                 Kr_Capture_Configuration* cap_configs,
                                                                 Kr_Priv_Cap_Config* priv_cap_configs);
// One count comes back for two arrays; priv_cap_configs has no count of its own.
KR_SCRIPT_API Interface_Ret dll_get_return_capture_parameters(KrWord* cap_config_count,
                                                              Kr_Capture_Configuration** cap_configs,
                                                              Kr_Priv_Cap_Config** priv_cap_configs);
KR_SCRIPT_API Interface_Ret dll_set_params_execute_capture(const Kr_Priv_Cap_Req* priv_req,
                                                           Script_Capture_Stage capture_stage);
// The stage arrives beside the request, so a script reads both to know which part of the capture
// to do.
KR_SCRIPT_API Interface_Ret script_get_params_execute_capture(const Kr_Priv_Cap_Req** priv_req,
                                                              Script_Capture_Stage* capture_stage);
// No script_set_return_ function belongs to this step, so the script's output can leave only
// through the writable buffers passed here. Each buffer has its own size, and the two may differ.
KR_SCRIPT_API Interface_Ret dll_set_params_execute_post_capture(const Kr_Priv_Cap_Req* priv_req, KrWord* raw_data,
                                                                KrWord raw_data_size, KrWord* ret_data,
                                                                KrWord ret_data_size);
KR_SCRIPT_API Interface_Ret script_get_params_execute_post_capture(const Kr_Priv_Cap_Req** priv_req, KrWord** raw_data,
                                                                   KrWord* raw_data_size, KrWord** ret_data,
                                                                   KrWord* ret_data_size);

// DAC.
KR_SCRIPT_API Interface_Ret script_set_return_dac_download_configuration(KrWord dac_download_data_count,
                                                                         Kr_Dac_Download_Configuration* configs);
KR_SCRIPT_API Interface_Ret dll_get_return_dac_download_configuration(KrWord* dac_download_data_count,
                                                                      Kr_Dac_Download_Configuration** configs);
KR_SCRIPT_API Interface_Ret dll_set_params_download_dac_cmd(Kr_Dac_Cmd dac_cmd, const Kr_Dac_Cmd_Data* req);
KR_SCRIPT_API Interface_Ret script_get_params_download_dac_cmd(Kr_Dac_Cmd* dac_cmd, const Kr_Dac_Cmd_Data** req);

// General register access.
KR_SCRIPT_API Interface_Ret dll_set_params_general_access_rd(Kr_Debug_Access_Method access_method, KrWord bus_index,
                                                             KrWord device_address, KrWord address_bitwidth,
                                                             KrWord address, KrWord data_bitwidth);
// After taking these six values the script answers the read with
// script_set_return_general_access_rd.
KR_SCRIPT_API Interface_Ret script_get_params_general_access_rd(Kr_Debug_Access_Method* access_method,
                                                                KrWord* bus_index, KrWord* device_address,
                                                                KrWord* address_bitwidth, KrWord* address,
                                                                KrWord* data_bitwidth);
// The result is a single KrWord, whatever data_bitwidth was asked for.
KR_SCRIPT_API Interface_Ret script_set_return_general_access_rd(KrWord rd_value);
KR_SCRIPT_API Interface_Ret dll_get_return_general_access_rd(KrWord* rd_value);
KR_SCRIPT_API Interface_Ret dll_set_params_general_access_wr(Kr_Debug_Access_Method access_method, KrWord bus_index,
                                                             KrWord device_address, KrWord address_bitwidth,
                                                             KrWord address, KrWord data_bitwidth, KrWord wr_value);
// The same six values as for a read, in the same order, followed by the value to write; a write
// has no matching return function.
KR_SCRIPT_API Interface_Ret script_get_params_general_access_wr(Kr_Debug_Access_Method* access_method,
                                                                KrWord* bus_index, KrWord* device_address,
                                                                KrWord* address_bitwidth, KrWord* address,
                                                                KrWord* data_bitwidth, KrWord* wr_value);

// Version text (the script's own string; not copied).
KR_SCRIPT_API Interface_Ret script_set_return_version(const char* str);
// Because only the pointer is passed on, the script's string has to stay in place for as long as
// the library uses the result, as a string literal does while its module is loaded.
KR_SCRIPT_API Interface_Ret dll_get_return_version(KrString* str);

// Requests. Without a request handler: INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
// otherwise the handler's result.
KR_SCRIPT_API Interface_Ret script_request_gui_control_changed(KrWord tab_index, KrWord control_index,
                                                               KrControlDefinition* control_def);

#endif
