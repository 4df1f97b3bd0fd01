/*
 * Builds a tab's controls from its child elements and keeps a flat array of their records for the
 * host. The tab's attributes are parsed first, as its type decides which controls create_child
 * accepts. Closing the element fills the array, and each successful refresh rewrites it from the
 * controls. A control's place in controls_ is also its index in the array and the number it passes
 * to the host callback, so controls are only appended.
 */
#include "krdll/description/gui/Tab.h"

#include "krdll/description/gui/Button_Control.h"
#include "krdll/description/values/C_Number.h"
#include "krdll/description/gui/Check_Box_Control.h"
#include "krdll/description/gui/Combo_Box_Control.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/gui/Level1_Register_Control.h"
#include "krdll/description/gui/Numeric_Edit_Control.h"
#include "krdll/description/gui/Radio_Control.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/gui/Slider_Control.h"
#include "krdll/description/gui/Spin_Edit_Control.h"
#include "krdll/description/gui/Text_Control.h"
#include "krdll/description/tree/Xml_Log.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

template <typename Kind> std::unique_ptr<Control> make(Root* root, std::uint32_t tab, std::uint32_t control) {
  return std::make_unique<Kind>(root, tab, control);
}

// general is compared with the tab's general_, so each kind fits just one type of tab.
struct Control_Kind {
  const char* name;
  bool general;
  std::unique_ptr<Control> (*make)(Root*, std::uint32_t, std::uint32_t);
};

constexpr Control_Kind control_kinds[] = {
    {"numeric_edit", true, make<Numeric_Edit_Control>},
    {"spin_edit", true, make<Spin_Edit_Control>},
    {"combo_box", true, make<Combo_Box_Control>},
    {"button", true, make<Button_Control>},
    {"text", true, make<Text_Control>},
    {"check_box", true, make<Check_Box_Control>},
    {"radio", true, make<Radio_Control>},
    {"slider", true, make<Slider_Control>},
    {"level1_register", false, make<Level1_Register_Control>},
};

// The limits are those of a signed 32-bit number although the result is unsigned: -1 becomes
// 4294967295 and 3000000000 becomes 2147483647.
std::uint32_t level_number(const char* text) {
  const std::int64_t level = std::clamp<std::int64_t>(c_strtol(text), std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max());
  return static_cast<std::uint32_t>(level);
}

} // namespace

Tab::Tab(Root* root, std::uint32_t tab_index) : Element(root), tab_index_(tab_index) {}

bool Tab::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  bool type_given = false;
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    const std::string key = attribute[0];
    if (key == "id") {
      id_ = attribute[1];
    } else if (key == "caption") {
      caption_ = attribute[1];
    } else if (key == "type") {
      type_given = true;
      if (std::strcmp(attribute[1], "level1") != 0) {
        xml_log() << *this << "Unknown type:" << attribute[1] << '\n';
        return false;
      }
      general_ = false;
    } else if (key == "tags") {
      tags_ = attribute[1];
    } else if (key == "level") {
      level_ = level_number(attribute[1]);
    } else {
      xml_log() << *this << "Unknown attribute:" << key << '\n';
      return false;
    }
  }
  if (id_.empty()) {
    xml_log() << *this << "id length invalid" << '\n';
    return false;
  }
  if (caption_.empty()) {
    xml_log() << *this << "caption length invalid" << '\n';
    return false;
  }
  // An accepted type can only be level1, so it sets the level to 1 whatever the attribute order:
  // level 3 with that type ends as 1, and level 3 alone stays 3.
  if (type_given)
    level_ = general_ ? 2 : 1;
  return true;
}

Element* Tab::create_child(const char* name, const char** attributes) {
  const auto kind = std::find_if(std::begin(control_kinds), std::end(control_kinds),
                                 [name](const Control_Kind& k) { return std::strcmp(k.name, name) == 0; });
  if (kind == std::end(control_kinds)) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // A mismatch returns null without stopping the parser, unlike an unknown name or invalid
  // attributes.
  if (kind->general != general_) {
    xml_log() << *this << "Type of control does not match type of tab" << '\n';
    return nullptr;
  }
  // The current size is the index the control will have once appended. A control that fails to
  // parse is discarded and uses up no index.
  auto control = kind->make(root_, tab_index_, static_cast<std::uint32_t>(controls_.size()));
  if (!control->parse_attributes(name, attributes)) {
    xml_log() << *this << "control invalid:" << *control << '\n';
    root_->stop_parser();
    return nullptr;
  }
  return controls_.emplace_back(std::move(control)).get();
}

bool Tab::end_element(const char* name) {
  if (!Element::end_element(name))
    return false;
  copy_definitions();
  return true;
}

// Struct copies share the pointers inside the records, such as captions, with the controls. Once
// the control count is fixed, resize keeps the array in place and a pointer from
// control_definitions stays valid.
void Tab::copy_definitions() {
  definitions_.resize(controls_.size());
  for (std::size_t i = 0; i < controls_.size(); ++i)
    definitions_[i] = controls_[i]->definition();
}

// Until the element closes the array is empty, and the check makes the call do nothing.
void Tab::copy_definition(std::uint32_t control_index) {
  if (control_index < definitions_.size())
    definitions_[control_index] = controls_[control_index]->definition();
}

void Tab::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& control : controls_)
    control->dump(out);
}

Control* Tab::control_at(int index) {
  if (index < 0 || index >= control_count()) {
    xml_log() << *this << "index invalid: " << index << '\n';
    return nullptr;
  }
  return controls_[static_cast<std::size_t>(index)].get();
}

Control* Tab::find_control(const std::string& id) {
  for (const auto& control : controls_)
    if (control->id() == id)
      return control.get();
  xml_log() << *this << "control id invalid:" << id << '\n';
  return nullptr;
}

bool Tab::refresh_controls() {
  for (const auto& control : controls_)
    if (!control->refresh())
      return false;
  copy_definitions();
  return true;
}

// A failure leaves the later controls unvisited with their marks still set, so a later call can
// report them; the failing one has already lost its mark.
bool Tab::send_gui_changes() {
  for (const auto& control : controls_)
    if (!control->notify_host())
      return false;
  return true;
}
