/*
 * Keeps a single byte between parsing and write_item; a description without the state attribute is
 * accepted by finish_attributes and sends 0.
 */
#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// Sets the state of the FPGA port ("cmd_port_fpga_set_state").
class Cmd_Port_Fpga_Set_State : public Cmd {
public:
  using Cmd::Cmd;

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;

private:
  unsigned char state_ = 0;
};
