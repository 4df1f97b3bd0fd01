/*
 * Turns an element's attributes into typed values bound to the control's record, then carries host
 * changes through them. A derived class registers its values and calls parse_common_attributes,
 * which sets their texts. A host change copies the host's fields into the record, runs the
 * actions, refreshes the globals and asks the tabs to send what changed in other controls. The
 * flags changed_ and in_change_ tie these steps together: a changing value marks its control, and
 * notify_host sends the record and clears the mark.
 */
#include "krdll/description/gui/Control.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/gui/Gui_Val.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Control::Control(Root* root, KrRegisterControl type, std::uint32_t tab_index, std::uint32_t control_index)
    : Element(root), actions_(root), tab_index_(tab_index), control_index_(control_index), value_calc_(root),
      value_calc_val_(&value_calc_value_, &value_calc_) {
  record_.Type = type;
}

template <typename T> void Control::add(const char* name, T* member) {
  auto value = std::make_unique<Gui_Val<T>>(member);
  Gui_Field* field = value.get();
  add_value(name, std::move(value), field);
}

template void Control::add(const char*, char**);
template void Control::add(const char*, double*);
template void Control::add(const char*, std::uint32_t*);
template void Control::add(const char*, KrNumValueType*);
template void Control::add(const char*, KrBitSize*);
template void Control::add(const char*, KrRegisterType*);

// owned_ keeps the value alive while values_ and fields_ hold plain pointers to it. A null field
// leaves the value out of what take_fields copies from the host. Reusing a name replaces the map
// entry only.
void Control::add_value(const char* name, std::unique_ptr<Base_Val_Type> value, Gui_Field* field) {
  value->set_change_callback(mark_changed, this);
  values_[name] = value.get();
  owned_.push_back(std::move(value));
  if (field)
    fields_.push_back(field);
}

bool Control::parse_common_attributes(const char** attributes) {
  std::size_t counted = 0;
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    const std::string name = attribute[0];
    if (name == "id") {
      id_ = attribute[1];
      continue;
    }
    auto value = values_.find(name);
    // text is accepted as another name for caption, but only where no value called text is
    // registered.
    if (value == values_.end() && name == "text")
      value = values_.find("caption");
    if (value == values_.end()) {
      xml_log() << *this << "Unknown attribute:" << name << '\n';
      return false;
    }
    value->second->set_text(attribute[1]);
    ++counted;
  }
  if (id_.empty()) {
    xml_log() << *this << "id length invalid" << '\n';
    return false;
  }
  if (counted != values_.size())
    xml_log() << *this << "some fields undefined.  This is not fatal, but should be checked." << '\n';
  // Joins after the count because it has no attribute: with ten values all given, the check
  // compares 10 with 10, where an earlier entry would make it 11. The late entry also keeps
  // value_calc from being accepted as an attribute.
  values_["value_calc"] = &value_calc_val_;
  return true;
}

Element* Control::create_child(const char* name, const char** attributes) {
  Actions* list = std::strcmp(name, "actions") == 0      ? &actions_
                  : std::strcmp(name, "value_calc") == 0 ? &value_calc_
                                                         : nullptr;
  if (!list) {
    xml_log() << *this << "Unknown element:" << name << '\n';
  } else if (!list->parse_attributes(name, attributes)) {
    xml_log() << *this << name << "invalid:" << *list << '\n';
  } else {
    return list;
  }
  root_->stop_parser();
  return nullptr;
}

void Control::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [name, value] : values_) {
    write_indent(out);
    out << name << ": ";
    value->print(out);
    out << '\n';
  }
  actions_.dump(out);
}

bool Control::refresh() {
  for (const auto& [name, value] : values_) {
    if (!value->refresh(root_)) {
      xml_log() << *this << "Refresh failed" << '\n';
      return false;
    }
  }
  return true;
}

void Control::take_fields(const KrControlDefinition& host) {
  for (Gui_Field* field : fields_)
    field->take_from_host(host, record_);
}

bool Control::apply_definition(const KrControlDefinition* host) {
  take_fields(*host);
  return changed();
}

bool Control::changed() {
  Change_Scope scope{*this};
  // With in_change_ at 1, mark_changed stores 0, so the actions cannot mark this control and
  // send_gui_changes passes over it. Clearing changed_ drops any mark left by take_fields.
  in_change_ = 1;
  changed_ = 0;
  if (!actions_.execute())
    return false;
  if (!root_->refresh_globals()) {
    xml_log() << *this << "Global refresh failed" << '\n';
    return false;
  }
  if (!root_->gui()->tabs()->send_gui_changes()) {
    xml_log() << *this << "GUI callbacks failed" << '\n';
    return false;
  }
  return true;
}

bool Control::notify_host() {
  if (!changed_)
    return true;
  const bool result = root_->gui_cb(tab_index_, control_index_, &record_);
  changed_ = 0;
  return result;
}

Base_Val_Type* Control::find_value(const std::string& name) {
  const auto found = values_.find(name);
  return found == values_.end() ? nullptr : found->second;
}

void Control::mark_changed(void* control) {
  auto* self = static_cast<Control*>(control);
  self->changed_ = self->in_change_ != 1 ? 1 : 0;
}
