/*
 * Converts texts to typed values and prints them to the debug log. Parsing collects the pairs;
 * execute looks each name up in variables_, hands the text to the typed value found there,
 * refreshes it and prints the result. The variables serve only as converters and are overwritten
 * at each use.
 */
#include "krdll/description/actions/Action_Dbg_Dump.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

// Each typed value works on the plain field whose address it is given, and variables_ points to
// those typed values. All these pointers lead into this object, so a memberwise copy would still
// refer to the original.
Action_Dbg_Dump::Action_Dbg_Dump(Root* root)
    : Action(root), byte_value_(&byte_), word_value_(&word_), double_value_(&double_),
      num_value_type_value_(&num_value_type_), string_value_(&string_), bool_value_(&bool_),
      register_type_value_(&register_type_), register_action_value_(&register_action_),
      access_method_value_(&access_method_), data_format_value_(&data_format_),
      bit_size_value_(&bit_size_), variables_{{"var_KrByte", &byte_value_},
                                              {"var_KrWord", &word_value_},
                                              {"var_KrDouble", &double_value_},
                                              {"var_KrNumValueType", &num_value_type_value_},
                                              {"var_KrString", &string_value_},
                                              {"var_KrBool", &bool_value_},
                                              {"var_KrRegisterType", &register_type_value_},
                                              {"var_KrRegisterAction", &register_action_value_},
                                              {"var_Kr_Debug_Access_Method", &access_method_value_},
                                              {"var_Kr_Data_Format", &data_format_value_},
                                              {"var_KrBitSize", &bit_size_value_}} {}

bool Action_Dbg_Dump::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  // read_pairs can hold out just one key, but here both "caption" and "id" must stay out of the
  // pairs, since neither names a variable and execute would fail on them.
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "caption") == 0)
      caption_ = attribute[1];
    else if (std::strcmp(attribute[0], "id") == 0)
      id_ = attribute[1];
    else if (std::strcmp(attribute[0], "condition") != 0)
      pairs_[attribute[0]] = attribute[1];
  }
  return true;
}

void Action_Dbg_Dump::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "obj:" << caption_ << '\n';
}

bool Action_Dbg_Dump::execute() {
  if (!condition())
    return true;
  // Pairs run in byte order of their names, not in attribute order: var_KrBitSize comes before
  // var_KrBool. The first failure ends the action, with the earlier values already logged.
  for (const auto& [name, text] : pairs_) {
    const auto found = variables_.find(name);
    if (found == variables_.end()) {
      xml_log() << "ERROR:" << *this << "Value not found:" << name << '\n';
      return false;
    }
    Base_Val_Type* variable = found->second;
    variable->set_text(text);
    if (!variable->refresh(root_)) {
      xml_log() << "ERROR:" << *this << "refresh failed: id:" << name << " val:" << text << '\n';
      return false;
    }
    // Taken only after the refresh has succeeded, and held so that the heading and the value go to
    // the same log object.
    Debug_Log_Line log = xml_log();
    log << "Dumping value of " << name << " :" << caption_ << '\n';
    variable->print(log);
    log << '\n';
  }
  return true;
}
