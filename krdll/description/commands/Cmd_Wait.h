#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// Waits a number of milliseconds ("cmd_wait"); only 16 bits of it travel, high byte first.
class Cmd_Wait : public Cmd {
public:
  using Cmd::Cmd;

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;

private:
  std::uint32_t ms_ = 0;
};
