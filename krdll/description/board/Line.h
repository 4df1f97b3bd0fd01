#pragma once

#include "krdll/description/tree/Element.h"

// One FPGA port line of the board ("line" in "pins"): which port and bit of
// the controller carry it, and whether it is an output.
class Line : public Element {
public:
  using Element::Element;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  int line_id() const { return line_id_; }
  int port_id() const { return port_id_; }
  int bit() const { return bit_; }
  bool output() const { return output_ != 0; }
  int set_id() const { return set_id_; }
  // A line on port "unused" is declared but never configured.
  bool used() const;

private:
  bool parse_attribute(const char* name, const char* value);

  int line_id_ = 73;
  int port_id_ = 5;
  int bit_ = 8;
  unsigned char output_ = 0;
  int set_id_ = 0;
  bool direction_given_ = false;
};
