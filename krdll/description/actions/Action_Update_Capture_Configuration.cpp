/*
 * Parsing keeps the configuration's name and refuses an empty one. execute() looks the
 * configuration up by that name on each run, makes it the target and lets update_vals() set the
 * values. An unknown name therefore fails at run time, not during the parse.
 */
#include "krdll/description/actions/Action_Update_Capture_Configuration.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

bool Action_Update_Capture_Configuration::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  read_pairs(attributes, "config", config_name_);
  if (config_name_.empty()) {
    xml_log() << *this << "Unknown configuration" << '\n';
    return false;
  }
  return true;
}

void Action_Update_Capture_Configuration::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "config=" << config_name_ << '\n';
}

bool Action_Update_Capture_Configuration::execute() {
  // A skipped action reports success, so the list that runs it goes on to the next one.
  if (!condition())
    return true;
  Capture_Configuration* configuration = root_->capture_configurations()->find(config_name_, true);
  if (!configuration) {
    xml_log() << *this << "capture configuration not found:" << config_name_ << '\n';
    return false;
  }
  target_ = configuration;
  if (!update_vals()) {
    xml_log() << *this << "update_vals failed: capture_configuration:" << config_name_ << '\n';
    return false;
  }
  return true;
}
