#pragma once

#include "krdll/description/tree/Element.h"

#include <cstdint>
#include <string>

// A capture board of the catalogue (element "board"), found by its USB
// vendor, product and device ids.
class Board_Property : public Element {
public:
  // No device id given: the entry serves every device id of its VID and PID
  // that has no entry of its own.
  static constexpr std::int32_t no_did = 0x10000;

  using Element::Element;

  // ((VID << 16 | PID) << 17) | DID: 17 bits for the DID, so no_did never
  // collides with a real 16-bit device id.
  static std::uint64_t board_key(std::int32_t vid, std::int32_t pid, std::int32_t did);

  bool parse_attributes(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  std::int32_t vid() const { return vid_; }
  std::int32_t pid() const { return pid_; }
  std::int32_t did() const { return did_; }
  std::int32_t cyp_eeprom_dev_addr() const { return cyp_eeprom_dev_addr_; }
  std::int32_t cyp_eeprom_addr_width() const { return cyp_eeprom_addr_width_; }
  std::int32_t dut_eeprom_dev_addr() const { return dut_eeprom_dev_addr_; }
  std::int32_t dut_eeprom_addr_width() const { return dut_eeprom_addr_width_; }
  std::int32_t fpga_programmer() const { return fpga_programmer_; }
  const std::string& nick() const { return nick_; }
  const std::string& friendly_name() const { return friendly_name_; }
  const std::string& cpu() const { return cpu_; }
  const std::string& fpga() const { return fpga_; }
  const std::string& replace_prefix() const { return replace_prefix_; }
  // The supported DUTs and their descriptions as written; null when empty.
  const char* duts() const { return duts_.empty() ? nullptr : duts_.c_str(); }
  const char* dut_descs() const { return dut_descs_.empty() ? nullptr : dut_descs_.c_str(); }
  bool replace() const { return replace_; }
  bool fmc_eeprom() const { return fmc_eeprom_; }
  bool enable_unpacker_param_adjust() const { return enable_unpacker_param_adjust_; }

private:
  std::int32_t vid_ = 0;
  std::int32_t pid_ = 0;
  std::int32_t did_ = no_did;
  std::int32_t cyp_eeprom_dev_addr_ = 0x50;
  std::int32_t cyp_eeprom_addr_width_ = 8;
  std::int32_t dut_eeprom_dev_addr_ = 0x57;
  std::int32_t dut_eeprom_addr_width_ = 8;
  std::int32_t fpga_programmer_ = 1;
  std::string nick_;
  std::string friendly_name_;
  std::string cpu_;
  std::string fpga_;
  std::string replace_prefix_;
  std::string duts_;
  std::string dut_descs_;
  bool replace_ = false;
  bool fmc_eeprom_ = false;
  bool enable_unpacker_param_adjust_ = false;
};
