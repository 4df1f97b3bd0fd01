/*
 * Parsing collects the three names that lead to an array field, then create_child() builds the
 * raw_data child that holds the bytes. execute() walks from sequence to command to field and loads
 * the child's bytes there; it stops with a logged message at the first step that fails. Names are
 * resolved only at that point, so a wrong one passes the parse.
 */
#include "krdll/description/actions/Action_Set_Seq_Array.h"

#include "krdll/description/values/C_Number.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/commands/Field_Array.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"

#include <cstring>

namespace {

// The largest byte list a sequence packet can carry.
constexpr std::int64_t max_array_size = 65535;

} // namespace

bool Action_Set_Seq_Array::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    const char* key = attribute[0];
    if (std::strcmp(key, "seq") == 0) {
      seq_name_ = attribute[1];
    } else if (std::strcmp(key, "cmd_name") == 0) {
      cmd_name_ = attribute[1];
    } else if (std::strcmp(key, "array_name") == 0) {
      array_name_ = attribute[1];
    } else if (std::strcmp(key, "ar_sz") == 0) {
      const std::int64_t size = c_strtol(attribute[1]);
      // Clamped while still 64 bits wide, so the narrowing to int cannot change the value: -5
      // becomes 0 and 70000 becomes 65535.
      array_size_ = static_cast<int>(size < 0 ? 0 : size > max_array_size ? max_array_size : size);
    } else if (std::strcmp(key, "condition") != 0) {
      xml_log() << *this << "Unknown attribute:" << key << '\n';
      return false;
    }
  }
  // Picks the message for the first empty name in the order sequence, command, array; null means
  // that all three are present. The size is not required and stays 0 when absent.
  const char* missing = seq_name_.empty()     ? "Unknown sequence"
                        : cmd_name_.empty()   ? "Unknown command name"
                        : array_name_.empty() ? "Unknown array"
                                              : nullptr;
  if (missing) {
    xml_log() << *this << missing << '\n';
    return false;
  }
  return true;
}

Element* Action_Set_Seq_Array::create_child(const char* name, const char** attributes) {
  if (std::strcmp(name, "raw_data") != 0) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // The size is handed over at construction, so this action's own attributes must have been parsed
  // before its child is created.
  auto raw_data = std::make_unique<Raw_Data>(root_, array_size_);
  if (!raw_data->parse_attributes(name, attributes)) {
    xml_log() << *this << "raw_data invalid:" << *raw_data << '\n';
    root_->stop_parser();
    return nullptr;
  }
  // Stored only once it has parsed. A second raw_data child replaces and destroys the first; the
  // returned pointer does not own the element.
  raw_data_ = std::move(raw_data);
  return raw_data_.get();
}

void Action_Set_Seq_Array::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "seq_name=" << seq_name_ << " array_name=" << array_name_ << " ar_sz:" << array_size_ << '\n';
  if (raw_data_)
    raw_data_->dump(out);
}

bool Action_Set_Seq_Array::execute() {
  if (!condition())
    return true;
  Seq* seq = root_->interface()->find_seq(seq_name_, true);
  if (!seq) {
    xml_log() << *this << "seq not found:" << seq_name_ << '\n';
    return false;
  }
  Cmd* cmd = seq->find_cmd(cmd_name_);
  if (!cmd) {
    xml_log() << *this << "command not found:" << cmd_name_ << '\n';
    return false;
  }
  // The cast also yields null for a null pointer, so a field that was not found gets the same
  // message as one of another type.
  auto* array = dynamic_cast<Field_Array*>(cmd->find_value(array_name_));
  if (!array) {
    xml_log() << *this << "array parameter wrong type:" << array_name_ << '\n';
    return false;
  }
  // A missing raw_data child is not noticed by the parse; it makes the action fail here.
  if (!raw_data_ || !array->load_raw_data(*raw_data_)) {
    xml_log() << *this << "array parameter modification error:" << array_name_ << '\n';
    return false;
  }
  return true;
}
