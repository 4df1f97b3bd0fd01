// FMC records: the two subtypes of the OEM multi-records whose manufacturer
// id is FMC_MANUFACTURER_ID, and the board's FMC EEPROM record. Converting
// the OEM records is left to script code.
#ifndef _FMC_DEF_H_
#define _FMC_DEF_H_

#include "ipmi_def.h"

struct Fmc_Multi_Record_Subtype0 {
  KrWord version;
  KrBool double_width;
  Fmc_Module_Size module_size;
  Fmc_Connector_Size p1_connector_size;
  Fmc_Connector_Size p2_connector_size;
  KrWord p1_banka_num_signals;
  KrWord p1_bankb_num_signals;
  KrWord p2_banka_num_signals;
  KrWord p2_bankb_num_signals;
  KrWord p1_gbt_num_transceivers;
  KrWord p2_gbt_num_transceivers;
  KrWord max_clock;
};

struct Fmc_Multi_Record_Subtype1 {
  KrWord version;
  Ipmi_String i2c_info;
};

struct Fmc_Parse_Request {
  const Ipmi_Multi_Oem* ipmi_oem;
  Fmc_Multi_Record_Subtype0* subtype0;
  Fmc_Multi_Record_Subtype1* subtype1;
};

struct Fmc_Eeprom {
  Ipmi_Eeprom ipmi;
  KrWord num_subtype0;
  Fmc_Multi_Record_Subtype0* s0;
  KrWord num_subtype1;
  Fmc_Multi_Record_Subtype1* s1;
};

#if defined(__LP64__)
static_assert(sizeof(Fmc_Multi_Record_Subtype0) == 48);
static_assert(sizeof(Fmc_Multi_Record_Subtype1) == 264);
static_assert(sizeof(Fmc_Parse_Request) == 24);
static_assert(sizeof(Fmc_Eeprom) == 1360);
#endif

#endif
