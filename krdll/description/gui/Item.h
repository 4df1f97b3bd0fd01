#pragma once

#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <string>

// One entry of a combo box ("item"): its text is the id, its value a signed
// 32-bit number.
class Item : public Element {
public:
  using Element::Element;

  // "id" (required) and "value" (C notation, saturating at 32 bits).
  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  void set_id(const std::string& text) { id_ = text; }
  std::int32_t value() const { return value_; }
  void set_value(std::int32_t value) { value_ = value; }

private:
  std::int32_t value_ = 0;
};
