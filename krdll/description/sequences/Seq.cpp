/*
 * Builds a packet from the command elements of one sequence and runs it. During parsing,
 * create_child makes each command through a name table and keeps a running size. The end tag then
 * sizes both buffers and gives each command its own slice of them, in document order. After that,
 * execute can send the packet repeatedly, with commands reading and writing through their slices.
 * Errors in a child are logged and stop the parser.
 */
#include "krdll/description/sequences/Seq.h"

#include "krdll/description/commands/Cmd_Dcm_Adv.h"
#include "krdll/description/commands/Cmd_Dcm_Scan.h"
#include "krdll/description/commands/Cmd_Drv.h"
#include "krdll/description/commands/Cmd_I2c_Rd.h"
#include "krdll/description/commands/Cmd_I2c_Wr.h"
#include "krdll/description/commands/Cmd_Idle.h"
#include "krdll/description/commands/Cmd_Mm_Rd.h"
#include "krdll/description/commands/Cmd_Mm_Wr.h"
#include "krdll/description/commands/Cmd_Output_Enable.h"
#include "krdll/description/commands/Cmd_Port_Fpga_Get_Options.h"
#include "krdll/description/commands/Cmd_Port_Fpga_Set_Options.h"
#include "krdll/description/commands/Cmd_Port_Fpga_Set_State.h"
#include "krdll/description/commands/Cmd_Rd.h"
#include "krdll/description/commands/Cmd_Wait.h"
#include "krdll/description/commands/Cmd_Wr.h"
#include "krdll/description/tree/Dump_Indent.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/tree/Xml_Log.h"
#include "krdll/api/board_protocol.h"

#include <bitset>
#include <cstring>
#include <iomanip>

namespace {

constexpr int max_commands = 255;
constexpr int max_item_bytes = 65535;

// Gives every kind the same function type, so that the table can hold plain pointers.
template <typename Kind> std::unique_ptr<Cmd> make_cmd(Root* root) { return std::make_unique<Kind>(root); }

struct Cmd_Kind {
  const char* name;
  std::unique_ptr<Cmd> (*make)(Root*);
};

// A new command kind needs an entry here; a name without one stops the parse.
constexpr Cmd_Kind cmd_kinds[] = {
    {"cmd_idle", make_cmd<Cmd_Idle>},
    {"cmd_rd", make_cmd<Cmd_Rd>},
    {"cmd_wr", make_cmd<Cmd_Wr>},
    {"cmd_i2c_rd", make_cmd<Cmd_I2c_Rd>},
    {"cmd_i2c_wr", make_cmd<Cmd_I2c_Wr>},
    {"cmd_drv", make_cmd<Cmd_Drv>},
    {"cmd_output_enable", make_cmd<Cmd_Output_Enable>},
    {"cmd_port_fpga_get_options", make_cmd<Cmd_Port_Fpga_Get_Options>},
    {"cmd_port_fpga_set_options", make_cmd<Cmd_Port_Fpga_Set_Options>},
    {"cmd_port_fpga_set_state", make_cmd<Cmd_Port_Fpga_Set_State>},
    {"cmd_mm_rd", make_cmd<Cmd_Mm_Rd>},
    {"cmd_mm_wr", make_cmd<Cmd_Mm_Wr>},
    {"cmd_dcm_adv", make_cmd<Cmd_Dcm_Adv>},
    {"cmd_dcm_scan", make_cmd<Cmd_Dcm_Scan>},
    {"cmd_wait", make_cmd<Cmd_Wait>},
};

} // namespace

bool Seq::parse_attributes(const char* name, const char** attributes) {
  // The base stores the element name first, because the error messages below print it.
  Element::parse_attributes(name, attributes);
  // A null attribute array is allowed here and ends in the empty id error below.
  for (const char** attribute = attributes; attribute && *attribute; attribute += 2) {
    if (std::strcmp(attribute[0], "id") != 0) {
      xml_log() << *this << "Unknown attribute:" << attribute[0] << '\n';
      return false;
    }
    id_ = attribute[1];
  }
  if (id_.empty()) {
    xml_log() << *this << "id length invalid" << '\n';
    return false;
  }
  return true;
}

Element* Seq::create_child(const char* name, const char** attributes) {
  const Cmd_Kind* kind = nullptr;
  for (const Cmd_Kind& candidate : cmd_kinds)
    if (std::strcmp(candidate.name, name) == 0)
      kind = &candidate;
  if (!kind) {
    xml_log() << *this << "Unknown element:" << name << '\n';
    root_->stop_parser();
    return nullptr;
  }
  std::unique_ptr<Cmd> cmd = kind->make(root_);
  // Attributes come before get_sizes, since a command's size can depend on them, as the byte count
  // of an I2C item does. A refused command is destroyed on return and never joins the list.
  if (!cmd->parse_attributes(name, attributes)) {
    xml_log() << *this << "cmd invalid" << *cmd << '\n';
    root_->stop_parser();
    return nullptr;
  }
  int tx_size = 0;
  int rx_size = 0;
  cmd->get_sizes(tx_size, rx_size);
  // Checked before the command is added, so a stored list always fits: the 255th command is
  // accepted and the 256th refused, and a total of exactly 65535 bytes still passes.
  if (command_count() == max_commands || item_bytes_ + tx_size > max_item_bytes) {
    xml_log() << *this << "too many commands for one sequence:" << *cmd << '\n';
    root_->stop_parser();
    return nullptr;
  }
  item_bytes_ += tx_size;
  cmds_.push_back(std::move(cmd));
  // The list holds pointers, so this address stays valid when the vector grows.
  return cmds_.back().get();
}

bool Seq::end_element(const char* name) {
  // A false return means that the tag is not this sequence's own; nothing is built then.
  if (name_ != name)
    return false;
  int tx_size = CMD_SIZE_SEQ;
  // One reply byte more than the commands ask for. Slices are handed out from offset 0, so the
  // extra byte is the last one.
  int rx_size = 1;
  for (const auto& cmd : cmds_) {
    int cmd_tx = 0;
    int cmd_rx = 0;
    cmd->get_sizes(cmd_tx, cmd_rx);
    tx_size += cmd_tx;
    rx_size += cmd_rx;
  }
  // Both buffers get their final size before any slice is handed out, because a later resize could
  // move the storage and leave the commands with dangling pointers.
  tx_.assign(static_cast<std::size_t>(tx_size), 0);
  rx_.assign(static_cast<std::size_t>(rx_size), 0);
  int tx_offset = CMD_SIZE_SEQ;
  int rx_offset = 0;
  for (const auto& cmd : cmds_) {
    // With reply sizes 2 and 4, the slices start at 0 and 2 in a 7-byte buffer, and index 6
    // belongs to no command. The sizes reported here must match those of the first pass, or slices
    // would overlap or run past the end.
    cmd->set_buffers(tx_.data() + tx_offset, rx_.data() + rx_offset);
    int cmd_tx = 0;
    int cmd_rx = 0;
    cmd->get_sizes(cmd_tx, cmd_rx);
    tx_offset += cmd_tx;
    rx_offset += cmd_rx;
  }
  kr::put_seq_header(tx_.data(), static_cast<unsigned>(cmds_.size()), static_cast<unsigned>(tx_size - CMD_SIZE_SEQ));
  return true;
}

bool Seq::execute() {
  // The packet stays empty until end_element has built it.
  if (tx_.empty())
    return false;
  return root_->execute_cmd_seq(static_cast<KrWord>(tx_.size()), tx_.data(), static_cast<KrWord>(rx_.size()),
                                rx_.data());
}

Cmd* Seq::find_cmd(const std::string& id) {
  for (const auto& cmd : cmds_)
    if (cmd->id() == id)
      return cmd.get();
  return nullptr;
}

bool Seq::refresh_cmds() {
  // Stops at the first failure, so later commands are left as they were; pre_execute_cmds does the
  // same.
  for (const auto& cmd : cmds_)
    if (!cmd->refresh())
      return false;
  return true;
}

bool Seq::pre_execute_cmds() {
  for (const auto& cmd : cmds_)
    if (!cmd->pre_execute())
      return false;
  return true;
}

Cmd* Seq::cmd_at(int index) {
  if (index < 0 || index >= command_count()) {
    xml_log() << *this << "index out of range:" << index << '\n';
    return nullptr;
  }
  return cmds_[static_cast<std::size_t>(index)].get();
}

void Seq::dump_byte_table(std::ostream& out, const std::vector<std::uint8_t>& bytes) const {
  const std::ios_base::fmtflags flags = out.flags();
  // A signed count lets the downward loops end at -1 and skip an empty buffer.
  const int n = static_cast<int>(bytes.size());
  out << "Byte: ";
  for (int i = n - 1; i >= 0; --i)
    out << std::dec << std::setw(8) << i << ' ';
  out << "\nVal:  ";
  for (int i = n - 1; i >= 0; --i)
    out << std::hex << std::setw(8) << int(bytes[static_cast<std::size_t>(i)]) << ' ';
  out << "\nBit:  ";
  // Columns run from the highest byte to the lowest, and this row gives the number of each byte's
  // lowest bit: byte 2 shows 16.
  for (int i = n - 1; i >= 0; --i)
    out << std::dec << std::setw(8) << 8 * i << ' ';
  out << "\nVal:  ";
  for (int i = n - 1; i >= 0; --i)
    out << std::bitset<8>(bytes[static_cast<std::size_t>(i)]) << ' ';
  out << '\n';
  out.flags(flags);
}

void Seq::dump(std::ostream& out) const {
  Element::dump(out);
  {
    // The scope ends the nesting before the buffers are printed.
    Dump_Nesting nesting;
    for (const auto& cmd : cmds_)
      cmd->dump(out);
  }
  out << "TX buffer\n";
  dump_byte_table(out, tx_);
  out << "RX buffer\n";
  dump_byte_table(out, rx_);
  out << '\n';
}
