#pragma once

#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <map>
#include <string>

// The simulated board's settings (element "sim" of "__sim.xml"): every
// attribute is a key with a text value; the board code gives them meaning.
class Sim_Properties : public Element {
public:
  using Element::Element;

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  // The key's value as a C integer text (base prefix as in C, the low 32
  // bits kept); false and 0 when the key is absent.
  bool get_property(const std::string& key, std::int32_t& value) const;
  // The key's text; false and an empty text when the key is absent.
  bool has_property(const std::string& key, std::string& value) const;
  // True once a "sim" element has been read.
  bool loaded() const { return read_; }

private:
  bool read_ = false;
  std::map<std::string, std::string> properties_;
};
