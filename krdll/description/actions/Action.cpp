/*
 * Carries what the kinds of action share: name=value pairs, a condition and the update of a
 * target's values. A kind fills pairs_ while parsing; when it runs, it checks condition(), and a
 * kind that uses update_vals sets target_ first. Values are kept as texts and refreshed against
 * root_ at run time.
 */
#include "krdll/description/actions/Action.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Parse_Guard.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

// The text has to be "1" as well as the field, because condition() evaluates the text again at
// every run.
Action::Action(Root* root) : Element(root), condition_value_(&condition_) { condition_value_.set_text("1"); }

bool Action::parse_attributes(const char* name, const char** attributes) {
  Element::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "condition") != 0)
      continue;
    condition_value_.set_text(attribute[1]);
    parse_guarded(*this, [this] { condition_value_.refresh(root_); });
  }
  return true;
}

// Repeated names keep the last value, and with a null key key_text is left alone.
void Action::read_pairs(const char** attributes, const char* key, std::string& key_text) {
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (key && std::strcmp(attribute[0], key) == 0)
      key_text = attribute[1];
    else if (std::strcmp(attribute[0], "condition") != 0)
      pairs_[attribute[0]] = attribute[1];
  }
}

void Action::dump(std::ostream& out) const {
  Element::dump(out);
  Dump_Nesting nesting;
  for (const auto& [name, value] : pairs_) {
    write_indent(out);
    out << name << "=" << value << '\n';
  }
}

bool Action::condition() {
  condition_value_.refresh(root_);
  return condition_ != 0;
}

bool Action::update_vals() {
  if (!target_) {
    xml_log() << "ERROR:" << *this << "container not valid" << '\n';
    return false;
  }
  for (const auto& [name, text] : pairs_) {
    Base_Val_Type* value = target_->find_value(name);
    // A target without a "text" value takes that pair as its "caption".
    if (!value && name == "text")
      value = target_->find_value("caption");
    if (!value) {
      xml_log() << "ERROR:" << *this << "Value not found:" << name << '\n';
      return false;
    }
    value->set_text(text);
    if (!value->refresh(root_)) {
      xml_log() << "ERROR:" << *this << "refresh failed: id:" << name << " val:" << text << '\n';
      return false;
    }
  }
  return true;
}
