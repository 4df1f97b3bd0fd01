/*
 * Gives boards access to device scripts through the Board_Script_Host interface, so they need not
 * know the engine. The class has no fields, and two hosts would therefore act on the same scripts.
 * Boards and DUTs are told apart only by the indices in each call, which reach the engine
 * unchanged; a caller has to use the same numbers from init_board or init_dut through to end_board
 * or end_dut.
 */
#pragma once

#include "krdll/boards/Board_Script_Host.h"

// The script host of the library: every entry goes to the script engine
// (Script_Engine::instance()), on the worker thread like the engine itself.
// The engine answers plain integers; they come back as Interface_Ret values.
class Engine_Script_Host : public Board_Script_Host {
public:
  // An engine result as an Interface_Ret. A script can return any integer;
  // one outside the Interface_Ret values becomes INTERFACE_RET_ERROR, so it
  // stays a failure without leaving the enumeration's range.
  static Interface_Ret result_of(int value);

  Interface_Ret init(const std::string& image_directory) override;
  // The handler is handed to the shared engine and not kept in this object.
  void set_request_handler(Request_Handler handler) override;
  void scratch_all() override;

  // The engine gets the address of the caller's record, so the pointer it sees is never null.
  Interface_Ret init_board(const Cypress_Eeprom& board, KrWord board_index, const std::string& pattern,
                           const std::string& path) override;
  // Takes two records, the DUT's and the FMC's; both are passed to the engine by address.
  Interface_Ret init_dut(const Dut_Eeprom& dut, const Fmc_Eeprom& fmc, KrWord board_index, KrWord dut_index,
                         const std::string& pattern, const std::string& path) override;
  Interface_Ret end_board(KrWord board_index) override;
  Interface_Ret end_dut(KrWord board_index, KrWord dut_index) override;
  Interface_Ret execute_board_initialization(KrWord board_index) override;
  Interface_Ret execute_dut_initialization(KrWord board_index, KrWord dut_index) override;
  Interface_Ret poll_hook(KrWord board_index) override;
  // Results come back through count, tabs and title; the return value only tells how the call
  // went.
  Interface_Ret gui_tab_enum(KrWord board_index, KrWord dut_index, KrWord* count, Kr_Gui_Tab** tabs,
                             KrString* title) override;
  Interface_Ret gui_control_enum(KrWord board_index, KrWord dut_index, KrWord tab_index, KrWord* count,
                                 KrControlDefinition** controls) override;
  Interface_Ret gui_control_change(KrWord board_index, KrWord dut_index, KrWord tab_index, KrWord control_index,
                                   KrControlDefinition* definition) override;
  Interface_Ret dac_cmd_process(KrWord board_index, KrWord dut_index, Kr_Dac_Cmd command,
                                Kr_Dac_Cmd_Data* data) override;

  Interface_Ret get_type(KrWord board_index, KrWord dut_index, Script_Device_Type* type) override;
  Interface_Ret version(KrWord board_index, KrWord dut_index, KrString* text) override;
  // A single count comes back for the two lists, the public configurations and the private ones.
  Interface_Ret get_capture_parameters(KrWord board_index, KrWord dut_index, KrWord* count,
                                       Kr_Capture_Configuration** configurations,
                                       Kr_Priv_Cap_Config** private_configurations) override;
  Interface_Ret get_dac_download_parameters(KrWord board_index, KrWord dut_index, KrWord* count,
                                            Kr_Dac_Download_Configuration** configurations) override;
  // One entry serves every Script_Capture_Stage, and the stage is passed along for the engine to
  // act on. The work after a capture has its own entry below because it also needs the data
  // buffers.
  Interface_Ret execute_capture_actions(KrWord board_index, KrWord dut_index, const Kr_Priv_Cap_Req* request,
                                        Script_Capture_Stage stage) override;
  // Sizes are given by the caller for both buffers; this layer does not compare them with each
  // other or with the request.
  Interface_Ret execute_post_capture_actions(KrWord board_index, KrWord dut_index, const Kr_Priv_Cap_Req* request,
                                             KrWord* raw_data, KrWord raw_size, KrWord* result_data,
                                             KrWord result_size) override;
  Interface_Ret get_clock_frequency(KrWord board_index, KrWord dut_index, KrDouble* frequency) override;
  // The value read arrives through the pointer, since the return value is taken up by the status.
  Interface_Ret general_access_rd(KrWord board_index, KrWord dut_index, Kr_Debug_Access_Method method, KrWord bus_index,
                                  KrWord device_address, KrWord address_width, KrWord address, KrWord data_width,
                                  KrWord* value) override;
  Interface_Ret general_access_wr(KrWord board_index, KrWord dut_index, Kr_Debug_Access_Method method, KrWord bus_index,
                                  KrWord device_address, KrWord address_width, KrWord address, KrWord data_width,
                                  KrWord value) override;
};
