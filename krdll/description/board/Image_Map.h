#pragma once

#include "krdll/description/board/Board_Properties.h"
#include "krdll/description/board/Dut_Properties.h"
#include "krdll/description/tree/Element.h"
#include "krdll/description/board/Fpga_Properties.h"
#include "krdll/description/board/Name_Exceptions.h"

#include <cstdint>
#include <string>

// The image map (element "image_map"): the catalogue of boards, DUTs and
// FPGAs, and the exception lists that override the file base names derived
// from a board's nick name.
class Image_Map : public Element {
public:
  explicit Image_Map(Root* root);

  // An invalid member or unknown element is logged and skipped; the
  // document goes on.
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  Board_Properties* board_properties() { return &board_properties_; }
  Dut_Properties* dut_properties() { return &dut_properties_; }
  Fpga_Properties* fpga_properties() { return &fpga_properties_; }

  // The base names of a board's files. The board is found by its ids
  // (Vid_Pid_Unknown when unknown); a matching exception's override wins,
  // else the CPU and board names are the nick name and the FPGA, register and
  // capture names nick_fpga_dut in lower case.
  std::string resolve_cpu_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                               const std::string& fpga, const std::string& dut, const std::string& dut_full_name,
                               const std::string& board_desc, const std::string& dut_eeprom_image_field);
  std::string resolve_board_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                                 const std::string& fpga, const std::string& dut, const std::string& dut_full_name,
                                 const std::string& board_desc, const std::string& dut_eeprom_image_field);
  std::string resolve_fpga_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                                const std::string& fpga, const std::string& dut, const std::string& dut_full_name,
                                const std::string& board_desc, const std::string& dut_eeprom_image_field);
  std::string resolve_register_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                                    const std::string& fpga, const std::string& dut, const std::string& dut_full_name,
                                    const std::string& board_desc, const std::string& dut_eeprom_image_field);
  std::string resolve_capture_name(std::int32_t vid, std::int32_t pid, std::int32_t did, const std::string& cpu,
                                   const std::string& fpga, const std::string& dut, const std::string& dut_full_name,
                                   const std::string& board_desc, const std::string& dut_eeprom_image_field);

private:
  std::string resolve(const Name_Exceptions& exceptions, bool part_names, std::int32_t vid, std::int32_t pid,
                      std::int32_t did, const std::string& cpu, const std::string& fpga, const std::string& dut,
                      const std::string& dut_full_name, const std::string& board_desc,
                      const std::string& dut_eeprom_image_field);

  Board_Properties board_properties_;
  Dut_Properties dut_properties_;
  Fpga_Properties fpga_properties_;
  Name_Exceptions cpu_exceptions_;
  Name_Exceptions board_exceptions_;
  Name_Exceptions fpga_exceptions_;
  Name_Exceptions register_exceptions_;
  Name_Exceptions capture_exceptions_;
};
