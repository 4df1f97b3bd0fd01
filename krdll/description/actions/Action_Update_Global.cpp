/*
 * Makes the root itself the target of update_vals(), so no name has to be parsed or looked up.
 */
#include "krdll/description/actions/Action_Update_Global.h"

#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

bool Action_Update_Global::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  std::string no_key;
  // The null key says that no attribute names a target; no_key only fills the parameter and is
  // dropped.
  read_pairs(attributes, nullptr, no_key);
  return true;
}

bool Action_Update_Global::execute() {
  if (!condition())
    return true;
  target_ = root_;
  if (!update_vals()) {
    xml_log() << *this << "update_vals failed" << '\n';
    return false;
  }
  return true;
}
