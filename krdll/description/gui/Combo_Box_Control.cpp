/*
 * Keeps a drop-down list as item objects and mirrors it into the plain arrays that the record
 * hands to the host. During loading the items are collected, and the end tag pads them to the
 * count and builds the arrays. Afterwards refresh can lengthen the list and apply_definition
 * replaces it. Once loaded, a change to the items needs build_arrays and then publish_arrays, in
 * that order, because rebuilding frees the texts the tab's copy points to.
 */
#include "krdll/description/gui/Combo_Box_Control.h"

#include "krdll/description/gui/Combo_Val.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Parse_Guard.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

// More items than any list shows. A description's count beyond it would only
// exhaust memory with empty items.
constexpr KrWord max_item_count = 65536;

} // namespace

Combo_Box_Control::Combo_Box_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
    : Control(root, KrComboBox, tab_index, control_index) {}

bool Combo_Box_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.ComboBox;
  add("caption", &d.Caption);
  add("hint", &d.Hint);
  add("highlighted", &d.Highlighted);
  add("enabled", &d.Enabled);
  add("count", &d.ItemCount);
  add("selected", &d.ItemSelected);
  add("units", &d.Units);
  if (!parse_common_attributes(attributes))
    return false;
  // Only read, never reported: no change callback.
  auto value = std::make_unique<Combo_Val>(&selected_value_, this);
  // The map holds a bare pointer; owned_combo_value_ keeps the object alive for as long as the
  // control.
  values_["value"] = value.get();
  owned_combo_value_ = std::move(value);
  return true;
}

Element* Combo_Box_Control::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "item") != 0)
    return Control::create_child(name, attributes);
  auto item = std::make_unique<Item>(root_);
  if (!item->parse_attributes(name, attributes)) {
    xml_log() << *this << "item invalid:" << *item << '\n';
    root_->stop_parser();
    return nullptr;
  }
  return items_.emplace_back(std::move(item)).get();
}

bool Combo_Box_Control::end_element(const char* name) {
  // apply_definition passes null to skip the tag handling, the count's refresh and the padding.
  if (name) {
    if (!Element::end_element(name))
      return false;
    // Must come before the padding, which reads the refreshed count from the record.
    parse_guarded(*this, [this] { values_["count"]->refresh(root_); });
    if (!add_items_to_count())
      root_->stop_parser();
  }
  build_arrays();
  return true;
}

// The host takes the count as the length of the arrays.
bool Combo_Box_Control::add_items_to_count() {
  const KrWord count = record_.ComboBox.ItemCount;
  if (count > max_item_count) {
    xml_log() << *this << "count too large:" << count << '\n';
    return false;
  }
  // Only ever adds: three items and a count of 5 gain two empty ones, while a count of 2 leaves
  // all three.
  while (items_.size() < count)
    items_.push_back(std::make_unique<Item>(root_));
  return true;
}

bool Combo_Box_Control::refresh() {
  if (!Control::refresh())
    return false;
  const std::size_t items = items_.size();
  if (!add_items_to_count())
    return false;
  // An unchanged number of items leaves the arrays where they are, so the tab's copy needs no
  // update.
  if (items_.size() != items) {
    build_arrays();
    publish_arrays();
  }
  return true;
}

// The tab's copy of the record must not keep pointing at arrays that were
// just freed.
void Combo_Box_Control::publish_arrays() {
  if (Tab* tab = root_->gui()->tabs()->tab_at(static_cast<int>(tab_index_), false))
    tab->copy_definition(control_index_);
}

// Each text gets its own heap block, so the pointers in item_list_ stay valid while item_texts_
// grows.
void Combo_Box_Control::build_arrays() {
  item_texts_.clear();
  item_list_.clear();
  item_values_.clear();
  for (const auto& item : items_) {
    const std::string text = item->id();
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    item_list_.push_back(copy.get());
    item_texts_.push_back(std::move(copy));
    item_values_.push_back(static_cast<KrWord>(item->value()));
  }
  // Taken after the loop because push_back may move the vectors' storage. An empty list is passed
  // on as null.
  record_.ComboBox.ItemList = item_list_.empty() ? nullptr : item_list_.data();
  record_.ComboBox.Values = item_values_.empty() ? nullptr : item_values_.data();
}

void Combo_Box_Control::clear_items() {
  items_.clear();
  build_arrays();
}

bool Combo_Box_Control::apply_definition(const KrControlDefinition* host) {
  // The host may send back the very arrays it was given, which are ours:
  // read them before they are freed.
  const KrComboBoxDefinition& list = host->ComboBox;
  std::vector<std::pair<std::string, KrWord>> entries;
  for (KrWord i = 0; i < list.ItemCount; ++i) {
    // A missing text becomes an empty string and a missing value array gives 0, so the number of
    // entries still matches the host's count.
    const char* text = list.ItemList && list.ItemList[i] ? list.ItemList[i] : "";
    entries.emplace_back(text, list.Values ? list.Values[i] : 0);
  }
  clear_items();
  for (const auto& [text, value] : entries) {
    auto item = std::make_unique<Item>(root_);
    item->set_id(text);
    item->set_value(static_cast<std::int32_t>(value));
    items_.push_back(std::move(item));
  }
  end_element(nullptr);
  take_fields(*host);
  publish_arrays();
  return changed();
}

// Selections count from 0: with three items, 2 is the last valid one and 3 fails. An empty list
// fails for any selection.
bool Combo_Box_Control::update_selected_value(std::uint32_t& word) const {
  const KrWord selected = record_.ComboBox.ItemSelected;
  if (selected < items_.size()) {
    word = static_cast<std::uint32_t>(items_[selected]->value());
    return true;
  }
  word = 0;
  return false;
}

void Combo_Box_Control::dump(std::ostream& out) const {
  Control::dump(out);
  Dump_Nesting nesting;
  for (const auto& item : items_)
    item->dump(out);
}
