#pragma once

#include "krdll/boards/capture/Dut_Capture_State.h"
#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

class Board;
class Board_Services;
class Capture_Config_Calculator;
class Capture_Script_Host;

// A DUT's information for the host: its kind, revision and the completed
// capture configurations, read from the capture description (a board
// described in XML) or the DUT script; and the versions and EEPROM kind
// that belong to the DUT.
class Dut_Info_Reader {
public:
  Dut_Info_Reader(Board& board, Board_Services& services, Capture_Script_Host& scripts, Dut_Capture_State& state,
                  KrWord dut)
      : board_(board), services_(services), scripts_(scripts), state_(state), dut_(dut) {}

  // DLL_COMMAND_RET_OK or DLL_COMMAND_RET_ERROR.
  int read_dut_info(KrDUTInfo* info, KrVersionNumber* revision);
  bool script_versions(KrVersionNumber* version);
  bool dut_eeprom_type(Kr_Dut_Eeprom_Type* type);
  bool unpacker_adjust_enabled();

  static void dump_cpu_eeprom(const Cypress_Eeprom& eeprom);
  static void dump_dut_eeprom(const Dut_Eeprom& eeprom);
  // "%d.%d.%d.%d"; words that do not parse stay as they were.
  static void parse_version(const char* text, KrVersionNumber& version);

private:
  bool read_xml(Capture_Config_Calculator& calculator);
  bool read_script(Capture_Config_Calculator& calculator);
  bool enumerated();

  Board& board_;
  Board_Services& services_;
  Capture_Script_Host& scripts_;
  Dut_Capture_State& state_;
  const KrWord dut_;
};
