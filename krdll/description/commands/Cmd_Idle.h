/*
 * Builds on the plain Cmd base rather than Cmd_Data, so it declares no data_size and offers no
 * views of data bytes.
 */
#pragma once

#include "krdll/description/commands/Cmd.h"
#include "krdll/description/sequences/Spi_Item.h"

// SPI clocks without data ("cmd_idle").
class Cmd_Idle : public Cmd {
public:
  using Cmd::Cmd;

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;

private:
  Spi_Item item_;
};
