/*
 * Parsing splits the "control" attribute into a tab id and a control id. execute() finds the tab,
 * then the control inside it, and makes that control the target of update_vals(). Both lookups
 * happen on each run, so a wrong id is reported then and not by the parse.
 */
#include "krdll/description/actions/Action_Update_Gui.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "krdll/description/tree/Xml_Log.h"

namespace {

// Limit for the whole tab:control text, separator included: 255 characters pass, 256 are refused.
constexpr std::size_t max_control_length = 255;

} // namespace

bool Action_Update_Gui::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  std::string control;
  read_pairs(attributes, "control", control);
  if (control.size() > max_control_length) {
    xml_log() << *this << "val too long to process:" << control << '\n';
    return false;
  }
  if (control.empty()) {
    xml_log() << *this << "Unknown control" << '\n';
    return false;
  }
  // Both ids come from this one call, so a text that cannot be split fails the parse before any
  // lookup.
  if (!split_pair(control, tab_id_, control_id_)) {
    xml_log() << *this << "could not split string:" << control << '\n';
    return false;
  }
  return true;
}

void Action_Update_Gui::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "tab:" << tab_id_ << " control:" << control_id_ << '\n';
}

bool Action_Update_Gui::execute() {
  if (!condition())
    return true;
  Tab* tab = root_->gui()->tabs()->find_tab(tab_id_, true);
  if (!tab) {
    xml_log() << *this << "tab not found:" << tab_id_ << '\n';
    return false;
  }
  // Searched through the tab just found, so a control of another tab does not match by its id
  // alone.
  Control* control = tab->find_control(control_id_);
  if (!control) {
    xml_log() << *this << "control not found:" << control_id_ << '\n';
    return false;
  }
  target_ = control;
  if (!update_vals()) {
    xml_log() << *this << "update_vals failed: tab:" << tab_id_ << " control:" << control_id_ << '\n';
    return false;
  }
  return true;
}
