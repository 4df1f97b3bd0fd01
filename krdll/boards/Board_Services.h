#pragma once

#include "krdll/description/tree/Root.h"
#include "krdll/boards/capture/Capture_Services.h"
#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <string>

class Board_Property;
class Board_Script_Host;
class Dut_Property;
class Fpga_Property;
class Sim_Properties;

// What a board and the board manager use of the library around them: the
// image-directory look-ups by board and DUT identity, the simulator settings,
// the host's callbacks and the script host. The library passes its own;
// tests pass one over a temporary image directory.
class Board_Services : public Capture_Services {
public:
  virtual ~Board_Services() = default;

  // Image-map entries; Vid_Pid_Unknown, Dut_Unknown or Fpga_Unknown when the
  // image map has none.
  virtual Board_Property* board_property(const Cypress_Eeprom& board) = 0;
  virtual Dut_Property* dut_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) = 0;
  virtual Fpga_Property* fpga_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) = 0;
  virtual Sim_Properties* sim_properties() = 0;

  // The entry's cpu and fpga attributes (128-character buffers).
  virtual void board_cpu_fpga_names(const Cypress_Eeprom& board, char* cpu, char* fpga) = 0;
  virtual std::string board_friendly_name(const Cypress_Eeprom& board) = 0;
  // Empty texts for a board the image map does not know.
  virtual void board_dut_lists(const Cypress_Eeprom& board, std::string& duts, std::string& descs) = 0;
  virtual bool dut_description(const Cypress_Eeprom& board, const std::string& name, std::string& desc) = 0;
  virtual void apply_name_replacement(const Cypress_Eeprom& board, char* name, char* dut_name) = 0;

  // The first file of the scripts folder for the board's (or DUT's) name and
  // suffix; empty when there is none. The search pattern goes to pattern.
  virtual std::string find_board_description(const Cypress_Eeprom& board, std::string& pattern,
                                             const std::string& suffix) = 0;
  virtual std::string find_dut_description(const Cypress_Eeprom& board, const Dut_Eeprom& dut, std::string& pattern,
                                           const std::string& suffix) = 0;
  virtual std::string find_generic_dut_description(const Cypress_Eeprom& board, std::string& pattern,
                                                   const std::string& suffix) = 0;
  virtual std::string find_fpga_image(const Cypress_Eeprom& board, const Dut_Eeprom& dut) = 0;
  // The board CPU's code: the first "*.bix" file of its CPU name; empty when there is none.
  virtual std::string find_cpu_image(const Cypress_Eeprom& board) = 0;
  virtual std::string eeprom_image_path(const std::string& name) = 0;
  virtual std::string image_directory() = 0;

  // The host's callbacks as the description model stores them.
  virtual Root::Gui_Cb gui_change_callback() = 0;
  virtual Root::Event_Cb event_callback() = 0;
  bool invoke_event_callback(Kr_Dll_Event_Param* event, KrWord* reply) { return event_callback()(event, reply); }

  virtual Board_Script_Host& scripts() = 0;
};
