#pragma once

#include "krdll/description/tree/Element.h"

#include <string>

// A second name for a value of a command ("alias"): its first attribute's
// name is the new name, its value the name of the value pointed to.
class Alias : public Element {
public:
  using Element::Element;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  const std::string& alias_name() const { return alias_name_; }
  const std::string& target() const { return target_; }

private:
  std::string alias_name_;
  std::string target_;
};
