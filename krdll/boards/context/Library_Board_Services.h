/*
 * Connects boards to the rest of the library through the Board_Services interface. Look-ups and
 * callbacks are answered by the shared context, so this object stores none of their data; its only
 * field is the script host.
 */
#pragma once

#include "krdll/boards/Board_Services.h"
#include "krdll/boards/context/Engine_Script_Host.h"

// The board services of the library itself: the look-ups, settings and host
// callbacks of the library's context, and the script engine for boards
// described by device scripts.
class Library_Board_Services : public Board_Services {
public:
  // This and the next three return pointers to objects the caller does not own and must not
  // delete.
  Board_Property* board_property(const Cypress_Eeprom& board) override;
  Dut_Property* dut_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) override;
  Fpga_Property* fpga_property(const Cypress_Eeprom& board, const Dut_Eeprom& dut) override;
  Sim_Properties* sim_properties() override;
  // cpu and fpga are output buffers of KrStr128 size, though the char pointers do not say so.
  void board_cpu_fpga_names(const Cypress_Eeprom& board, char* cpu, char* fpga) override;
  std::string board_friendly_name(const Cypress_Eeprom& board) override;
  void board_dut_lists(const Cypress_Eeprom& board, std::string& duts, std::string& descs) override;
  bool dut_description(const Cypress_Eeprom& board, const std::string& name, std::string& desc) override;
  void apply_name_replacement(const Cypress_Eeprom& board, char* name, char* dut_name) override;
  // pattern is both input and output: the search may rewrite the caller's string.
  std::string find_board_description(const Cypress_Eeprom& board, std::string& pattern,
                                     const std::string& suffix) override;
  std::string find_dut_description(const Cypress_Eeprom& board, const Dut_Eeprom& dut, std::string& pattern,
                                   const std::string& suffix) override;
  std::string find_generic_dut_description(const Cypress_Eeprom& board, std::string& pattern,
                                           const std::string& suffix) override;
  std::string find_fpga_image(const Cypress_Eeprom& board, const Dut_Eeprom& dut) override;
  std::string find_cpu_image(const Cypress_Eeprom& board) override;
  std::string eeprom_image_path(const std::string& name) override;
  std::string image_directory() override;
  Root::Gui_Cb gui_change_callback() override;
  Root::Event_Cb event_callback() override;
  // Hands out the member itself, so the reference is valid only as long as this services object
  // lives.
  Board_Script_Host& scripts() override { return scripts_; }
  std::string find_capture_file(const Cypress_Eeprom& board, const Dut_Eeprom& dut) override;
  std::string default_capture_file(const Cypress_Eeprom& board, std::int32_t variant) override;
  std::string general_access_file(const Cypress_Eeprom& board) override;
  void set_polling_paused(bool paused) override;
  void invoke_data_callback(Kr_Dll_Data_Param* data) override;

private:
  // Held by value, so it is created and destroyed with the services; the engine it forwards to is
  // a separate, shared object.
  Engine_Script_Host scripts_;
};
