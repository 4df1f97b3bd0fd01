#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// Sets an option of the FPGA port ("cmd_port_fpga_set_options") to two data bytes.
class Cmd_Port_Fpga_Set_Options : public Cmd {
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
  unsigned char data0_ = 0;
  unsigned char data1_ = 0;
};
