#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"
#include "krdll/api/script_def.h"

// The DUT script entries of the DUT information, the capture and the
// register access. Every call answers an Interface_Ret. A host that runs no
// device scripts refuses every entry, which is what these defaults do; the
// library's script engine answers them for real.
class Capture_Script_Host {
public:
  virtual ~Capture_Script_Host() = default;

  virtual Interface_Ret get_type(KrWord, KrWord, Script_Device_Type*) { return INTERFACE_RET_ERROR; }
  virtual Interface_Ret version(KrWord, KrWord, KrString*) { return INTERFACE_RET_ERROR; }
  virtual Interface_Ret get_capture_parameters(KrWord, KrWord, KrWord*, Kr_Capture_Configuration**,
                                               Kr_Priv_Cap_Config**) {
    return INTERFACE_RET_ERROR;
  }
  virtual Interface_Ret get_dac_download_parameters(KrWord, KrWord, KrWord*, Kr_Dac_Download_Configuration**) {
    return INTERFACE_RET_ERROR;
  }
  virtual Interface_Ret execute_capture_actions(KrWord, KrWord, const Kr_Priv_Cap_Req*, Script_Capture_Stage) {
    return INTERFACE_RET_ERROR;
  }
  virtual Interface_Ret execute_post_capture_actions(KrWord, KrWord, const Kr_Priv_Cap_Req*, KrWord*, KrWord, KrWord*,
                                                     KrWord) {
    return INTERFACE_RET_ERROR;
  }
  virtual Interface_Ret get_clock_frequency(KrWord, KrWord, KrDouble*) { return INTERFACE_RET_ERROR; }
  virtual Interface_Ret general_access_rd(KrWord, KrWord, Kr_Debug_Access_Method, KrWord, KrWord, KrWord, KrWord,
                                          KrWord, KrWord*) {
    return INTERFACE_RET_ERROR;
  }
  virtual Interface_Ret general_access_wr(KrWord, KrWord, Kr_Debug_Access_Method, KrWord, KrWord, KrWord, KrWord,
                                          KrWord, KrWord) {
    return INTERFACE_RET_ERROR;
  }
};
