/*
 * Passes false to Cmd_Data, so views start at the first reply byte and a raw_data child is not
 * recognised; the I2c_Item supplies the data size.
 */
#pragma once

#include "krdll/description/commands/Cmd_Data.h"
#include "krdll/description/sequences/I2c_Item.h"

// An I2C read ("cmd_i2c_rd") of num_bytes bytes.
class Cmd_I2c_Rd : public Cmd_Data {
public:
  explicit Cmd_I2c_Rd(Root* root) : Cmd_Data(root, false) {}

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;
  int data_size() const override { return item_.data_size(); }

private:
  I2c_Item item_;
};
