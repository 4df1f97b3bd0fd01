#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// Writes a 32-bit word of the controller's memory-mapped or special-function-register space ("cmd_mm_wr").
class Cmd_Mm_Wr : public Cmd {
public:
  using Cmd::Cmd;

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;

private:
  std::uint32_t addr_ = 0;
  std::uint32_t reg_val_ = 0;
  unsigned char sfr_ = 0;
};
