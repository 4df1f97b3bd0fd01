/*
 * Sets values in the commands of a named sequence and then runs it. Each pair's name holds a
 * command id and a value name, which apply_pair splits, looks up and refreshes with the pair's
 * text. execute finds the sequence, runs its pre-execute step, applies the pairs and starts the
 * sequence only if all of them succeeded.
 */
#include "krdll/description/actions/Action_Exec_Seq.h"

#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "krdll/description/tree/Xml_Log.h"

namespace {

constexpr std::size_t max_pair_name_length = 511;
constexpr const char* spi_set_id_pair = "cmd:spi_set_id";

} // namespace

bool Action_Exec_Seq::parse_attributes(const char* name, const char** attributes) {
  Action::parse_attributes(name, attributes);
  read_pairs(attributes, "seq", seq_name_);
  if (seq_name_.empty()) {
    xml_log() << *this << "Unknown sequence" << '\n';
    return false;
  }
  return true;
}

void Action_Exec_Seq::dump(std::ostream& out) const {
  Action::dump(out);
  Dump_Nesting nesting;
  write_indent(out);
  out << "seq_name=" << seq_name_ << '\n';
}

bool Action_Exec_Seq::apply_pair(Seq& seq, const std::string& name, const std::string& text) {
  std::string cmd_id, value_name;
  // A name of 511 characters is still accepted, one of 512 is refused.
  if (name.size() > max_pair_name_length) {
    xml_log() << *this << "name too long:" << name << '\n';
    return false;
  }
  if (!split_pair(name, cmd_id, value_name)) {
    xml_log() << *this << "could not split:" << name << '\n';
    return false;
  }
  Cmd* cmd = seq.find_cmd(cmd_id);
  if (!cmd) {
    xml_log() << *this << cmd_id << " not found" << '\n';
    return false;
  }
  Base_Val_Type* value = cmd->find_value(value_name);
  if (!value) {
    xml_log() << *this << "Value not found:" << name << '\n';
    return false;
  }
  value->set_text(text);
  if (!value->refresh(root_)) {
    xml_log() << *this << "refresh failed: id:" << value_name << " val:" << text << '\n';
    return false;
  }
  return true;
}

bool Action_Exec_Seq::execute() {
  if (!condition())
    return true;
  Seq* seq = root_->interface()->find_seq(seq_name_, true);
  if (!seq) {
    xml_log() << *this << "seq not found:" << seq_name_ << '\n';
    return false;
  }
  // Comes before the pairs, so the values they set are applied after this step.
  if (!seq->pre_execute_cmds()) {
    xml_log() << *this << "pre_execute failed.:" << seq_name_ << '\n';
    return false;
  }
  // The SPI set id of a fast-SPI block goes first, whatever sorts before it.
  const auto spi_set_id = pairs_.find(spi_set_id_pair);
  if (spi_set_id != pairs_.end() && !apply_pair(*seq, spi_set_id->first, spi_set_id->second))
    return false;
  // The map runs in byte order, where "cmd:length" would precede "cmd:spi_set_id". The loop meets
  // the set id again and applies it a second time with the same text. A failure stops here, with
  // the values already set staying in the sequence.
  for (const auto& [name, text] : pairs_)
    if (!apply_pair(*seq, name, text))
      return false;
  return seq->execute();
}
