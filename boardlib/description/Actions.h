#pragma once

#include "boardlib/description/Element.h"

// An ordered list of actions ("calc_clk_freq", "boot_seq", the list of a
// general access method).
class Actions : public Element {
public:
  using Element::Element;

  bool parse_attributes(const char* name, const char** attributes) override;
  // Runs the actions in order; false at the first failure.
  bool execute();
};
