/*
 * Runs one of two action lists against a raw register record, chosen by the host's Action. Parsing
 * sends each actions child to the read or write list by its id. On a host change the record is
 * filled first, then the chosen list runs, the globals are refreshed and changed controls are
 * reported; a failed step ends the sequence.
 */
#include "krdll/description/gui/Level1_Register_Control.h"

#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Level1_Register_Control::Level1_Register_Control(Root* root, std::uint32_t tab_index, std::uint32_t control_index)
    : Control(root, KrLevel1Register, tab_index, control_index), read_list_(root) {}

bool Level1_Register_Control::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  auto& d = record_.Level1Register;
  add("hint", &d.Hint);
  add("address", &d.Address);
  add("value", &d.Value);
  add("data_bit_width", &d.DataWidth);
  add("addr_bit_width", &d.AddressWidth);
  add("type", &d.RegisterType);
  return parse_common_attributes(attributes);
}

Element* Level1_Register_Control::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "actions") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // The id decides which list receives the element, so a temporary list parses the attributes
  // first and the chosen list parses them again.
  Actions probe(root_);
  if (!probe.parse_attributes(name, attributes)) {
    xml_log() << *this << "actions invalid:" << actions_ << '\n';
    root_->stop_parser();
    return nullptr;
  }
  Actions* list = probe.id() == "read" ? &read_list_ : probe.id() == "write" ? &actions_ : nullptr;
  if (!list) {
    xml_log() << *this << "Action did not have an id.  Id must be eithe read or write." << '\n';
    root_->stop_parser();
    return nullptr;
  }
  list->parse_attributes(name, attributes);
  return list;
}

void Level1_Register_Control::dump(std::ostream& out) const {
  Control::dump(out);
  read_list_.dump(out);
}

bool Level1_Register_Control::run(Actions& list, const char* none_text, const char* failed_text) {
  // An empty list counts as a failure here, with nothing refreshed or reported, while
  // Control::changed goes straight to execute.
  if (list.action_count() == 0) {
    xml_log() << *this << none_text << '\n';
    return false;
  }
  if (!list.execute()) {
    xml_log() << *this << failed_text << '\n';
    return false;
  }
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

bool Level1_Register_Control::apply_definition(const KrControlDefinition* host) {
  take_fields(*host);
  Change_Scope scope{*this};
  changed_ = 0;
  if (host->Level1Register.Action == KR_REGISTER_ACTION_READ) {
    in_change_ = 0;
    // Set before the list runs, so the read is reported even if the list marks nothing; in_change_
    // at 0 lets marks made during the run stand.
    changed_ = 1;
    return run(read_list_, "No read actions defined", "Level 1 read failed");
  }
  in_change_ = 1;
  return run(actions_, "No write actions defined", "Actions failed");
}
