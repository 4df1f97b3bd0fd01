#pragma once

#include "krdll/api/script_dll_functions.h"

// The slots through which the library and a device script exchange an
// entry's parameters and results, and the binding of the script's requests.
// One process-wide record; the word fields are shared by several entries and
// every slot keeps the last value stored in it. Pointers are not owned.
struct Script_Dll_Interface {
  KrDouble frequency;
  KrWord word0;
  KrWord word1;
  KrWord word2;
  KrWord word3;
  KrWord word4;
  KrWord word5;
  Kr_Gui_Tab* tabs;
  KrString tabs_title;
  KrControlDefinition* control_defs;
  const KrControlDefinition* control_def;
  Kr_Capture_Configuration* cap_configs;
  Kr_Priv_Cap_Config* priv_cap_configs;
  KrWord* raw_data;
  KrWord* ret_data;
  Kr_Debug_Access_Method access_method;
  KrString version;
  const Cypress_Eeprom* cypress_eeprom;
  const Dut_Eeprom* dut_eeprom;
  const Fmc_Eeprom* fmc;
  Script_Capture_Stage capture_stage;
  const Kr_Dac_Cmd_Data* dac_cmd_data;
  Kr_Dac_Download_Configuration* dac_configs;
  Kr_Dac_Cmd dac_cmd;
  const Kr_Priv_Cap_Req* priv_req;
  Script_Device_Type device_type;
  KrWord cur_board_handle;
  KrWord cur_dut_handle;
  Request_Handler_Data request_handler_data;
  Request_Handler request_handler;
};

Script_Dll_Interface& script_dll_interface();
