// The library functions a device script calls, and the ones the library
// uses to pass an entry's parameters and results through the same slots.
// They have C linkage and are exported from the board library, which every
// script module links against. Each returns INTERFACE_RET_OK unless its
// comment says otherwise. A getter writes through each non-null pointer.
// The functions from the requests on refuse what they cannot use (a null
// pointer, a byte count of 2^31 or more, a text longer than 4095 characters)
// with an error result and a line of the SCRIPT log module naming the
// function and the argument.
#ifndef _SCRIPT_DLL_FUNCTIONS_H_
#define _SCRIPT_DLL_FUNCTIONS_H_

#include "fmc_def.h"
#include "krdll_private_types.h"
#include "script_def.h"

#ifdef __cplusplus
#define KR_SCRIPT_API extern "C" __attribute__((visibility("default")))
#else
#define KR_SCRIPT_API __attribute__((visibility("default")))
#endif

// Binding of the request handler and the board and DUT every request names.
KR_SCRIPT_API Interface_Ret script_dll_interface_init(void);
KR_SCRIPT_API Interface_Ret script_dll_interface_set_request_handler(Request_Handler_Data request_handler_data,
                                                                     Request_Handler request_handler);
KR_SCRIPT_API Interface_Ret script_dll_interface_set_board_dut(KrWord cur_board_handle, KrWord cur_dut_handle);

// Object creation.
KR_SCRIPT_API Interface_Ret dll_set_params_board_create(const Cypress_Eeprom* cypress_eeprom);
KR_SCRIPT_API Interface_Ret script_get_params_board_create(const Cypress_Eeprom** cypress_eeprom);
KR_SCRIPT_API Interface_Ret dll_set_params_dut_create(const Dut_Eeprom* dut_eeprom, const Fmc_Eeprom* fmc);
KR_SCRIPT_API Interface_Ret script_get_params_dut_create(const Dut_Eeprom** dut_eeprom, const Fmc_Eeprom** fmc);

// Device type and clock.
KR_SCRIPT_API Interface_Ret script_set_return_type(Script_Device_Type device_type);
KR_SCRIPT_API Interface_Ret dll_get_return_type(Script_Device_Type* device_type);
KR_SCRIPT_API Interface_Ret script_set_return_clock_frequency(KrDouble d);
KR_SCRIPT_API Interface_Ret dll_get_return_clock_frequency(KrDouble* d);

// Register panel: tabs, title, controls and control changes.
KR_SCRIPT_API Interface_Ret script_set_return_gui_tab_enum(KrWord tab_count, Kr_Gui_Tab* tabs);
KR_SCRIPT_API Interface_Ret dll_get_return_gui_tab_enum(KrWord* tab_count, Kr_Gui_Tab** tabs);
KR_SCRIPT_API Interface_Ret script_set_return_gui_tabs_title(const char* tabs_title);
KR_SCRIPT_API Interface_Ret dll_get_return_gui_tabs_title(KrString* tabs_title);
KR_SCRIPT_API Interface_Ret dll_set_params_gui_control_enum(KrWord tab_index);
KR_SCRIPT_API Interface_Ret script_get_params_gui_control_enum(KrWord* tab_index);
KR_SCRIPT_API Interface_Ret script_set_return_gui_control_enum(KrWord control_count, KrControlDefinition* control_defs);
KR_SCRIPT_API Interface_Ret dll_get_return_gui_control_enum(KrWord* control_count, KrControlDefinition** control_defs);
KR_SCRIPT_API Interface_Ret dll_set_params_gui_control_change(KrWord tab_index, KrWord control_index,
                                                              const KrControlDefinition* control_def);
KR_SCRIPT_API Interface_Ret script_get_params_gui_control_change(KrWord* tab_index, KrWord* control_index,
                                                                 const KrControlDefinition** control_def);

// Capture.
KR_SCRIPT_API Interface_Ret script_set_return_capture_parameters(KrWord cap_config_count,
                                                                 Kr_Capture_Configuration* cap_configs,
                                                                 Kr_Priv_Cap_Config* priv_cap_configs);
KR_SCRIPT_API Interface_Ret dll_get_return_capture_parameters(KrWord* cap_config_count,
                                                              Kr_Capture_Configuration** cap_configs,
                                                              Kr_Priv_Cap_Config** priv_cap_configs);
KR_SCRIPT_API Interface_Ret dll_set_params_execute_capture(const Kr_Priv_Cap_Req* priv_req,
                                                           Script_Capture_Stage capture_stage);
KR_SCRIPT_API Interface_Ret script_get_params_execute_capture(const Kr_Priv_Cap_Req** priv_req,
                                                              Script_Capture_Stage* capture_stage);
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
KR_SCRIPT_API Interface_Ret script_get_params_general_access_rd(Kr_Debug_Access_Method* access_method,
                                                                KrWord* bus_index, KrWord* device_address,
                                                                KrWord* address_bitwidth, KrWord* address,
                                                                KrWord* data_bitwidth);
KR_SCRIPT_API Interface_Ret script_set_return_general_access_rd(KrWord rd_value);
KR_SCRIPT_API Interface_Ret dll_get_return_general_access_rd(KrWord* rd_value);
KR_SCRIPT_API Interface_Ret dll_set_params_general_access_wr(Kr_Debug_Access_Method access_method, KrWord bus_index,
                                                             KrWord device_address, KrWord address_bitwidth,
                                                             KrWord address, KrWord data_bitwidth, KrWord wr_value);
KR_SCRIPT_API Interface_Ret script_get_params_general_access_wr(Kr_Debug_Access_Method* access_method,
                                                                KrWord* bus_index, KrWord* device_address,
                                                                KrWord* address_bitwidth, KrWord* address,
                                                                KrWord* data_bitwidth, KrWord* wr_value);

// Version text (the script's own string; not copied).
KR_SCRIPT_API Interface_Ret script_set_return_version(const char* str);
KR_SCRIPT_API Interface_Ret dll_get_return_version(KrString* str);

// Requests to the current board and DUT. Without a request handler:
// INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET; otherwise the handler's
// result. Arguments a request cannot use (null pointers, byte counts of 2^31
// or more) give INTERFACE_RET_ERROR and a log line before anything is sent.
KR_SCRIPT_API Interface_Ret script_request_gui_control_changed(KrWord tab_index, KrWord control_index,
                                                               KrControlDefinition* control_def);
// Writes the header into req's buffer and sends the sequence; the reply
// lands in rsp's buffer. INTERFACE_RET_ERROR_BUFFER_TOO_SMALL when that
// buffer is shorter than req->rx_required (nothing written).
KR_SCRIPT_API Interface_Ret script_request_execute_sequence(Sequence_Request* req, Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_request_bulk_usb_tx(KrWord endpoint, KrWord tx_len, const KrStreamElement* tx_data);
KR_SCRIPT_API Interface_Ret script_request_bulk_usb_rx(KrWord endpoint, KrWord rx_len, KrStream rx_data);
// A null pointer asks nothing and answers INTERFACE_RET_OK.
KR_SCRIPT_API Interface_Ret script_request_get_fpga_clock_counts(KrDouble* fpga_clock_counts);
KR_SCRIPT_API Interface_Ret script_request_reset_fpga(void);
// response: 1 when the host confirmed the event's message box, else 0.
KR_SCRIPT_API Interface_Ret script_request_propogate_event(const Kr_Dll_Event_Param* param, KrWord* response);
KR_SCRIPT_API Interface_Ret script_request_wait(KrWord ms);
KR_SCRIPT_API Interface_Ret script_request_mm_rd(KrWord sfr, KrWord addr, KrWord* value);
KR_SCRIPT_API Interface_Ret script_request_mm_wr(KrWord sfr, KrWord addr, KrWord value);
// stream_size counts data words: 16-bit data (data_width 16) takes two bytes each.
KR_SCRIPT_API Interface_Ret script_i2c_rd(KrWord device_address, KrWord data_address, KrWord addr_width,
                                          KrWord data_width, KrStream stream, KrWord stream_size);
KR_SCRIPT_API Interface_Ret script_i2c_wr(KrWord device_address, KrWord data_address, KrWord addr_width,
                                          KrWord data_width, KrStream stream, KrWord stream_size);

// Pin configuration: init reserves the 2-byte header, each add_pin appends
// one 2-byte entry (INTERFACE_RET_ERROR_BUFFER_TOO_SMALL when it does not
// fit), and the request writes the header and sends the packet; tx_size must
// be 2 + 2 * num_pins. The firmware's status byte must be RSP_SUCCESS.
KR_SCRIPT_API Interface_Ret script_pin_configure_init(uint8_t* cmd_tx_buf, KrWord buf_size, KrWord* tx_offset);
KR_SCRIPT_API Interface_Ret script_pin_configure_add_pin(uint8_t* cmd_tx_buf, KrWord buf_size, KrWord* tx_offset,
                                                         KrWord pin_id, KrWord port, KrWord bit, KrWord is_output);
KR_SCRIPT_API Interface_Ret script_request_pin_configure(uint8_t* cmd_tx_buf, KrWord tx_size, KrWord num_pins);

// Sequence builders: each appends one item to the script's CMD_ID_SEQ packet
// and counts the reply bytes it will produce. An item that does not fit gives
// INTERFACE_RET_ERROR_BUFFER_TOO_SMALL and leaves the sequence unchanged;
// bit counts above 255 give INTERFACE_RET_ERROR_BITWIDTH_INVALID and byte
// counts above 255 INTERFACE_RET_ERROR (the items hold them in one byte).
KR_SCRIPT_API Interface_Ret script_seq_init(Sequence_Request* req, Sequence_Response* rsp, uint8_t* tx_buf,
                                            KrWord tx_buf_size, uint8_t* rx_buf, KrWord rx_buf_size);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_idle(Sequence_Request* req, KrWord num_bits, KrWord spi_mode);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_rd(Sequence_Request* req, KrWord num_bits, KrWord spi_mode);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_wr(Sequence_Request* req, KrWord num_bits, KrWord spi_mode,
                                                  KrWord msb_first, KrWord value);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_drv(Sequence_Request* req, KrWord level, KrWord line_id);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_output_enable(Sequence_Request* req, KrWord state, KrWord line_id);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_port_fpga_get_options(Sequence_Request* req, KrWord option);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_port_fpga_set_options(Sequence_Request* req, KrWord option, KrWord data0,
                                                                     KrWord data1);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_port_fpga_set_state(Sequence_Request* req, KrWord state);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_mm_rd(Sequence_Request* req, KrWord sfr, KrWord addr);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_mm_wr(Sequence_Request* req, KrWord sfr, KrWord addr, KrWord value);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_auto_spi_rd(Sequence_Request* req, KrWord addr);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_auto_spi_wr(Sequence_Request* req, KrWord addr, KrWord value);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_dcm_adv(Sequence_Request* req, KrWord adv, KrWord dcm_selection);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_dcm_scan(Sequence_Request* req, KrWord dcm_index, KrWord shift_min,
                                                        KrWord shift_max, KrWord ch, KrWord pattern_mask,
                                                        KrWord pattern);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_wait(Sequence_Request* req, KrWord wait);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_i2c_rd(Sequence_Request* req, KrWord i2c_dev_addr, KrWord i2c_bytes);
KR_SCRIPT_API Interface_Ret script_seq_add_cmd_i2c_wr(Sequence_Request* req, KrWord i2c_dev_addr, KrWord i2c_bytes,
                                                      const uint8_t* i2c_data);

// Sequence readers, called after the request in item order: each takes its
// item's reply bytes from rsp->rx_used on and advances it. A read that would
// pass rsp->rx_buf_size gives INTERFACE_RET_ERROR_BUFFER_TOO_SMALL and reads
// nothing. The readers of items without reply bytes do nothing.
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_idle(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_rd(Sequence_Response* rsp, KrWord num_bits, KrWord msb_first,
                                                         KrWord* value);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_wr(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_drv(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_output_enable(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_port_fpga_get_options(Sequence_Response* rsp, KrWord* data_15_08,
                                                                            KrWord* data_07_00);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_port_fpga_set_options(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_port_fpga_set_state(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_mm_rd(Sequence_Response* rsp, KrWord* value);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_mm_wr(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_auto_spi_rd(Sequence_Response* rsp, KrWord* value);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_auto_spi_wr(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_dcm_adv(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_dcm_scan(Sequence_Response* rsp, KrWord* max_count, KrWord* shift,
                                                               KrWord* value);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_wait(Sequence_Response* rsp);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_i2c_rd(Sequence_Response* rsp, KrWord i2c_bytes,
                                                             uint8_t* i2c_data);
KR_SCRIPT_API Interface_Ret script_seq_get_return_cmd_i2c_wr(Sequence_Response* rsp);

// Control definitions. Their texts and combo-box lists are owned by the
// definition: made by these functions and released by them (fini_defs,
// deallocate_string, reallocate_string). Texts longer than 4095 characters
// are refused.
KR_SCRIPT_API Interface_Ret script_gui_init_defs(KrWord num_defs, KrControlDefinition* def_array);
KR_SCRIPT_API Interface_Ret script_gui_fini_defs(KrWord num_defs, KrControlDefinition* def_array);
KR_SCRIPT_API Interface_Ret script_gui_deallocate_string(KrString* member);
KR_SCRIPT_API Interface_Ret script_gui_allocate_string(KrString* member, const char* str);
KR_SCRIPT_API Interface_Ret script_gui_reallocate_string(KrString* member, const char* str);
// different: 1 at the first field that differs (logged by name), else 0.
KR_SCRIPT_API Interface_Ret script_gui_defs_different(const KrControlDefinition* def1, const KrControlDefinition* def2,
                                                      KrWord* different);
// Copies new_def onto old_def of the same kind (INTERFACE_RET_ERROR across
// kinds, old_def unchanged); a combo box's lists take the new item count.
KR_SCRIPT_API Interface_Ret script_gui_copy_def(KrControlDefinition* old_def, const KrControlDefinition* new_def);
KR_SCRIPT_API Interface_Ret script_gui_combobox_create_list(KrComboBoxDefinition* combobox, KrWord item_count);
KR_SCRIPT_API Interface_Ret script_gui_combobox_add_item(KrComboBoxDefinition* combobox, KrWord item_index,
                                                         const char* item_name, KrWord item_value);

// Utilities. Bit fields: num_bits 32 is the whole word; otherwise start_bit
// must lie below 32 and num_bits below 32 (INTERFACE_RET_ERROR_BITWIDTH_INVALID).
KR_SCRIPT_API Interface_Ret script_load_file(const char* filename);
// Every byte of both arrays becomes 0xAA: "not set" for each field.
KR_SCRIPT_API Interface_Ret script_util_init_cap_configs(KrWord num_configs, Kr_Capture_Configuration* cap_config,
                                                         Kr_Priv_Cap_Config* priv_cap_config);
KR_SCRIPT_API Interface_Ret script_util_extract_bits(KrWord value, KrWord start_bit, KrWord num_bits,
                                                     KrWord* ret_value);
KR_SCRIPT_API Interface_Ret script_util_extract_bits_double(KrWord value, KrWord start_bit, KrWord num_bits,
                                                            KrDouble* ret_value);
KR_SCRIPT_API Interface_Ret script_util_set_bits(KrWord value, KrWord start_bit, KrWord num_bits,
                                                 KrWord* value_to_modify);

// Debug output. script_process_return logs ret's name and the formatted text
// as one line of the script module and answers ret; script_debug_out_pre
// starts a script-module line, script_debug_out continues the current line,
// script_debug_out_endl ends it. The typed dumps write their argument's text.
KR_SCRIPT_API Interface_Ret script_process_return(Interface_Ret ret, const char* format, ...);
KR_SCRIPT_API Interface_Ret script_debug_out(const char* format, ...);
KR_SCRIPT_API Interface_Ret script_debug_out_pre(const char* format, ...);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_return(Kr_Return ret);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_data_format(KrDataFormat data_format);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_dut_eeprom_type(Kr_Dut_Eeprom_Type dut_eeprom_type);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_dac_cmd(Kr_Dac_Cmd dac_cmd);
KR_SCRIPT_API Interface_Ret script_debug_out_krregistercontrol(KrRegisterControl register_control_type);
KR_SCRIPT_API Interface_Ret script_debug_out_krnumvaluetype(KrNumValueType num_value_type);
KR_SCRIPT_API Interface_Ret script_debug_out_krbitsize(KrBitSize bit_size);
KR_SCRIPT_API Interface_Ret script_debug_out_krregistertype(KrRegisterType register_type);
KR_SCRIPT_API Interface_Ret script_debug_out_krregisteraction(KrRegisterAction register_action);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_hw_change_id(Kr_Hw_Change_Id hw_change_id);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_mesage_box_id(Kr_Mesage_Box_Id message_box_id);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_dll_event_id(Kr_Dll_Event_Id dll_event_id);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_debug_access_method(Kr_Debug_Access_Method debug_access_method);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_debug_module(Kr_Debug_Module module);
KR_SCRIPT_API Interface_Ret script_debug_out_interface_ret(Interface_Ret interface_ret);
KR_SCRIPT_API Interface_Ret script_debug_out_script_capture_stage(Script_Capture_Stage script_capture_stage);
KR_SCRIPT_API Interface_Ret script_debug_out_script_device_type(Script_Device_Type script_device_type);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_version_number(const KrVersionNumber* ver);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_dac_download_configuration(const Kr_Dac_Download_Configuration* dac_dl);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_dac_cmd_data(const Kr_Dac_Cmd_Data* info);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_capture_configuration(const Kr_Capture_Configuration* cap_config);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_dut_info(const KrDUTInfo* info);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_capture_request(const Kr_Capture_Request* cap_req);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_gui_tab(const Kr_Gui_Tab* tab);
KR_SCRIPT_API Interface_Ret script_debug_out_krcontroldefinition(const KrControlDefinition* def);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_dll_event_param(const Kr_Dll_Event_Param* dll_event_param);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_priv_cap_config(const Kr_Priv_Cap_Config* priv_cap_config);
KR_SCRIPT_API Interface_Ret script_debug_out_kr_priv_cap_req(const Kr_Priv_Cap_Req* priv_cap_req);
KR_SCRIPT_API Interface_Ret script_debug_out_endl(void);
// The test hook: logs "script_test: tes <test>" and sets data to 102.
KR_SCRIPT_API Interface_Ret script_test(KrWord test, KrWord* data);

#endif
