/*
 * Abstract interface between the board code and the script engine, with no state or code of its
 * own, so that the engine behind it can be exchanged. A board's script is addressed by its board
 * index, a DUT's by board index and DUT index together; the EEPROM records, search pattern and
 * path are handed over only in init_board and init_dut. The GUI entries narrow the address further
 * by tab and control index.
 */
#pragma once

#include "krdll/boards/capture/Capture_Script_Host.h"
#include "krdll/api/fmc_def.h"
#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"
#include "krdll/api/script_def.h"

#include <string>

// The script engine's entries that boards described by device scripts run.
// Every call answers an Interface_Ret: INTERFACE_RET_OK on success.
class Board_Script_Host : public Capture_Script_Host {
public:
  // Virtual, so that an implementation can be destroyed through a pointer to this interface.
  virtual ~Board_Script_Host() = default;

  virtual Interface_Ret init(const std::string& image_directory) = 0;
  virtual void set_request_handler(Request_Handler handler) = 0;
  virtual void scratch_all() = 0;

  virtual Interface_Ret init_board(const Cypress_Eeprom& board, KrWord board_index, const std::string& pattern,
                                   const std::string& path) = 0;
  virtual Interface_Ret init_dut(const Dut_Eeprom& dut, const Fmc_Eeprom& fmc, KrWord board_index, KrWord dut_index,
                                 const std::string& pattern, const std::string& path) = 0;
  virtual Interface_Ret end_board(KrWord board_index) = 0;
  virtual Interface_Ret end_dut(KrWord board_index, KrWord dut_index) = 0;
  virtual Interface_Ret execute_board_initialization(KrWord board_index) = 0;
  virtual Interface_Ret execute_dut_initialization(KrWord board_index, KrWord dut_index) = 0;
  virtual Interface_Ret poll_hook(KrWord board_index) = 0;
  // The return value carries only the status; the count, the tabs and the title come back through
  // the pointers.
  virtual Interface_Ret gui_tab_enum(KrWord board_index, KrWord dut_index, KrWord* count, Kr_Gui_Tab** tabs,
                                     KrString* title) = 0;
  virtual Interface_Ret gui_control_enum(KrWord board_index, KrWord dut_index, KrWord tab_index, KrWord* count,
                                         KrControlDefinition** controls) = 0;
  virtual Interface_Ret gui_control_change(KrWord board_index, KrWord dut_index, KrWord tab_index, KrWord control_index,
                                           KrControlDefinition* definition) = 0;
  virtual Interface_Ret dac_cmd_process(KrWord board_index, KrWord dut_index, Kr_Dac_Cmd command,
                                        Kr_Dac_Cmd_Data* data) = 0;
};
