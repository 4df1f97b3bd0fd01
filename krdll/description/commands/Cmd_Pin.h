#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// What the two pin kinds share: a line named in the description, its SPI set,
// and a one-bit level or state; the item's data byte holds the level in bit 7
// and the line's pin slot in bits 0-6.
class Cmd_Pin : public Cmd {
protected:
  Cmd_Pin(Root* root, const char* level_name, std::uint8_t item_id)
      : Cmd(root), level_name_(level_name), item_id_(item_id) {}

  Attribute parse_kind_attribute(const char* name, const char* value) override;
  // A pin command must name its line: without one it would address no slot.
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;
  // The level or state attribute's text.
  virtual Attribute parse_level(const char* value) = 0;

  unsigned char level_ = 0;

private:
  const char* level_name_;
  std::uint8_t item_id_;
  unsigned char line_id_ = 73;
  unsigned char set_id_ = 0;
};
