#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/tree/Number_List_Item.h"

#include <cstdint>
#include <memory>
#include <vector>

// The numbers of a "channel_selection" or "lsb_pos" element, in document
// order; a repeated element adds to the same list.
class Number_List : public Element {
public:
  using Element::Element;

  // Only "number".
  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  int count() const { return static_cast<int>(items_.size()); }
  std::uint32_t number(int index) const { return items_[static_cast<std::size_t>(index)]->number(); }

private:
  std::vector<std::unique_ptr<Number_List_Item>> items_;
};
