#pragma once

#include "krdll/description/commands/Cmd.h"
#include "krdll/description/tree/Raw_Data.h"
#include "krdll/description/sequences/Seq.h"

#include <memory>
#include <vector>

class Fast_Spi_Bitfield;

// A bit-banged SPI transfer on one FPGA port ("fast_spi"): one port byte per
// step goes out in a CMD_ID_FAST_SPI packet and one port sample per step
// comes back. Its values ("fast_spi_bitfield", and "spi_set_id") are found
// as those of a command named "cmd", so actions run it like a sequence.
class Fast_Spi : public Seq {
public:
  // The command that holds the block's values; it has no item of its own.
  class Dummy_Cmd : public Cmd {
  public:
    using Cmd::add_value;
    using Cmd::Cmd;
  };

  explicit Fast_Spi(Root* root);

  bool parse_attributes(const char* name, const char** attributes) override;
  Element* create_child(const char* name, const char** attributes) override;
  // Builds the packet; a bitfield whose steps reach past the block's steps is
  // refused and stops the parse.
  bool end_element(const char* name) override;
  void dump(std::ostream& out) const override;

  // Sends the packet; only when that succeeds reads one byte per step.
  bool execute() override;
  bool pre_execute_cmds() override;

private:
  unsigned char num_steps_ = 0;
  unsigned char spi_set_id_ = 0;
  bool spi_set_id_given_ = false;
  std::unique_ptr<Raw_Data> raw_data_;
  Dummy_Cmd* dummy_;
  std::vector<Fast_Spi_Bitfield*> bitfields_;
};
