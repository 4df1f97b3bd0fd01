/*
 * Keeps the two attribute bytes from parsing until write_item puts them into the item; an
 * attribute the description omits stays 0.
 */
#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// Advances a DCM of the FPGA ("cmd_dcm_adv").
class Cmd_Dcm_Adv : public Cmd {
public:
  using Cmd::Cmd;

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;

private:
  unsigned char adv_ = 0;
  unsigned char sel_ = 0;
};
