#pragma once

#include "krdll/description/commands/Cmd_Data.h"
#include "krdll/description/sequences/Spi_Item.h"

// An SPI write ("cmd_wr"): the bits to send follow the item header, least significant byte first.
class Cmd_Wr : public Cmd_Data {
public:
  explicit Cmd_Wr(Root* root) : Cmd_Data(root, true) {}

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;
  int data_size() const override { return item_.data_size(); }

private:
  Spi_Item item_;
};
