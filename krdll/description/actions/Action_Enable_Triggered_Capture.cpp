/*
 * Switches triggered capture through root_ according to an "on" value. Parsing only stores the
 * text; execute evaluates it, so a reference yields its value at the time of the run.
 */
#include "krdll/description/actions/Action_Enable_Triggered_Capture.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

Action_Enable_Triggered_Capture::Action_Enable_Triggered_Capture(Root* root) : Action(root), on_value_(&on_) {}

bool Action_Enable_Triggered_Capture::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  bool on_given = false;
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "on") == 0) {
      on_value_.set_text(attribute[1]);
      on_given = true;
    }
  }
  // There is no default for "on": without the attribute the action is refused at parsing.
  if (!on_given) {
    xml_log() << *this << "Invalid format" << '\n';
    return false;
  }
  return true;
}

void Action_Enable_Triggered_Capture::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  on_value_.print(out);
  out << '\n';
}

bool Action_Enable_Triggered_Capture::execute() {
  if (!condition())
    return true;
  // on_ is valid only after this refresh; a failure returns before the capture is switched.
  if (!on_value_.refresh(root_)) {
    xml_log() << *this << "refresh failed" << '\n';
    return false;
  }
  return root_->execute_enable_triggered_capture(on_ == 1);
}
