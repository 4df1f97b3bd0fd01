#pragma once

#include "krdll/description/gui/Combo_Val.h"
#include "krdll/description/gui/Control.h"
#include "krdll/description/gui/Item.h"

#include <cstdint>
#include <memory>
#include <vector>

// "combo_box": a drop-down list of items with values. The record's item
// texts and values are arrays the control owns, rebuilt from the items when
// the element closes and when the host sends a new list.
class Combo_Box_Control : public Control {
public:
  Combo_Box_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index);

  bool parse_attributes(const char* name, const char** attributes) override;
  // "item", then the children every control has.
  Element* create_child(const char* name, const char** attributes) override;
  // At its own end tag the list is filled up to the count with empty items
  // and the record's arrays are built; with no name only the arrays are
  // rebuilt.
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;
  bool apply_definition(const KrControlDefinition* host) override;
  // The values, then empty items up to a count that an action raised.
  bool refresh() override;

  // The selected item's value in word; false (word 0) when the selection
  // lies beyond the items.
  bool update_selected_value(std::uint32_t& word) const;

private:
  void clear_items();
  void build_arrays();
  bool add_items_to_count();
  void publish_arrays();

  std::vector<std::unique_ptr<Item>> items_;
  std::vector<std::unique_ptr<char[]>> item_texts_;
  std::vector<char*> item_list_;
  std::vector<KrWord> item_values_;
  std::uint32_t selected_value_ = 0;
  std::unique_ptr<Combo_Val> owned_combo_value_;
};
