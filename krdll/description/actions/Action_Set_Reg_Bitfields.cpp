/*
 * Parsing keeps only the register's name and requires it to be non-empty. The register itself is
 * looked up on each execute(), so an unknown name fails when the action runs, not when the
 * document is read.
 */
#include "krdll/description/actions/Action_Set_Reg_Bitfields.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

bool Action_Set_Reg_Bitfields::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  read_pairs(attributes, "reg", reg_name_);
  if (reg_name_.empty()) {
    xml_log() << *this << "Unknown register" << '\n';
    return false;
  }
  return true;
}

void Action_Set_Reg_Bitfields::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "reg_name=" << reg_name_ << '\n';
}

bool Action_Set_Reg_Bitfields::execute() {
  if (!condition())
    return true;
  Register* reg = root_->registers()->find_register(reg_name_, true);
  if (!reg) {
    xml_log() << *this << "register not found:" << reg_name_ << '\n';
    return false;
  }
  // update_vals() takes no argument, so the target has to be set before the call.
  target_ = reg;
  if (!update_vals()) {
    xml_log() << *this << "update_vals failed:" << reg_name_ << '\n';
    return false;
  }
  return true;
}
