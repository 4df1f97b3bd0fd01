/*
 * Holds the scan parameters as 32-bit variables, although four travel as single bytes and two as
 * 16-bit words.
 */
#pragma once

#include "krdll/description/commands/Cmd.h"

#include <cstdint>

// Scans a DCM of the FPGA for a data pattern ("cmd_dcm_scan").
class Cmd_Dcm_Scan : public Cmd {
public:
  using Cmd::Cmd;

protected:
  Attribute parse_kind_attribute(const char* name, const char* value) override;
  bool finish_attributes() override;
  void write_item() override;
  void create_values() override;
  void dump_kind(std::ostream& out) const override;

private:
  std::uint32_t dcm_ = 0;
  std::uint32_t min_ = 0;
  std::uint32_t max_ = 0;
  std::uint32_t ch_ = 0;
  std::uint32_t pattern_mask_ = 0;
  std::uint32_t pattern_ = 0;
  // Not an attribute: it backs the ret_val_max_count value taken from the reply.
  std::uint32_t max_count_ = 0;
};
