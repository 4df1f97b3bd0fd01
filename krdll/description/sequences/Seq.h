#pragma once

#include "krdll/description/commands/Cmd.h"
#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A named command sequence ("seq"): at its end tag its commands are laid out
// as the items of one CMD_ID_SEQ packet with one reply buffer, and from then
// on it is sent as a whole through the root's command-sequence callback.
class Seq : public Element {
public:
  explicit Seq(Root* root) : Element(root) {}

  // Only "id", which must not be empty.
  bool parse_attributes(const char* name, const char** attributes) override;
  // The command kinds; more than 255 commands or 65535 item bytes do not fit
  // the packet header and are refused.
  Element* create_child(const char* name, const char** attributes) override;
  // Builds the packet at the sequence's own end tag.
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  // One exchange with the board; true when it reports success.
  virtual bool execute();
  // The first command with that id, or null (no message).
  virtual Cmd* find_cmd(const std::string& id);
  virtual bool refresh_cmds();
  virtual bool pre_execute_cmds();

  int command_count() const { return static_cast<int>(cmds_.size()); }
  // Logs an index outside the list and returns null.
  Cmd* cmd_at(int index);

  const std::vector<std::uint8_t>& tx() const { return tx_; }
  std::vector<std::uint8_t>& rx() { return rx_; }

protected:
  void dump_byte_table(std::ostream& out, const std::vector<std::uint8_t>& bytes) const;

  std::vector<std::uint8_t> tx_;
  std::vector<std::uint8_t> rx_;
  std::vector<std::unique_ptr<Cmd>> cmds_;

private:
  int item_bytes_ = 0;
};
