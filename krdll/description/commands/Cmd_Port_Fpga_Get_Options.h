#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// Reads an option of the FPGA port ("cmd_port_fpga_get_options"); the 16-bit answer comes high byte first.
class Cmd_Port_Fpga_Get_Options : public Cmd {
public:
  using Cmd::Cmd;

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;

private:
  unsigned char option_ = 0;
  std::uint32_t ret_val_ = 0;
};
