/*
 * Stands in for a script engine by answering at once, without reading its arguments or keeping
 * state. Setup and clearing calls go through quietly, while the entries that work on a board, a
 * DUT, the panel or a DAC return INTERFACE_RET_ERROR. Callers thus need no null test for the host,
 * only the usual check of the result.
 */
#pragma once

#include "boardlib/frame/Board_Script_Host.h"

// The script host while the library has no script engine: boards described
// by device scripts cannot run, so every script entry fails.
class Absent_Script_Host : public Board_Script_Host {
public:
  // Succeeds for any argument, so a caller learns that scripts are unavailable only from a later
  // entry such as init_board().
  Interface_Ret init(const std::string&) override { return INTERFACE_RET_OK; }
  // The handler is dropped, so this host never calls it.
  void set_request_handler(Request_Handler) override {}
  void scratch_all() override {}
  Interface_Ret init_board(const Cypress_Eeprom&, KrWord, const std::string&, const std::string&) override {
    return INTERFACE_RET_ERROR;
  }
  Interface_Ret init_dut(const Dut_Eeprom&, const Fmc_Eeprom&, KrWord, KrWord, const std::string&,
                         const std::string&) override {
    return INTERFACE_RET_ERROR;
  }
  Interface_Ret end_board(KrWord) override { return INTERFACE_RET_ERROR; }
  Interface_Ret end_dut(KrWord, KrWord) override { return INTERFACE_RET_ERROR; }
  Interface_Ret execute_board_initialization(KrWord) override { return INTERFACE_RET_ERROR; }
  Interface_Ret execute_dut_initialization(KrWord, KrWord) override { return INTERFACE_RET_ERROR; }
  Interface_Ret poll_hook(KrWord) override { return INTERFACE_RET_ERROR; }
  // The output pointers are left unwritten on failure here, as in gui_control_enum(), so callers
  // must not read the count or the lists.
  Interface_Ret gui_tab_enum(KrWord, KrWord, KrWord*, Kr_Gui_Tab**, KrString*) override { return INTERFACE_RET_ERROR; }
  Interface_Ret gui_control_enum(KrWord, KrWord, KrWord, KrWord*, KrControlDefinition**) override {
    return INTERFACE_RET_ERROR;
  }
  Interface_Ret gui_control_change(KrWord, KrWord, KrWord, KrWord, KrControlDefinition*) override {
    return INTERFACE_RET_ERROR;
  }
  Interface_Ret dac_cmd_process(KrWord, KrWord, Kr_Dac_Cmd, Kr_Dac_Cmd_Data*) override { return INTERFACE_RET_ERROR; }
};
