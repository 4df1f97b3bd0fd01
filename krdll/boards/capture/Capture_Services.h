#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <cstdint>
#include <string>

// What the DUT information, the capture and the register access use of the
// library around a board: the capture and general-access description files,
// the polling pause and the host's data callback. The defaults are those of
// a library without image directory or host (no files, nothing to pause, no
// callback); the library's own services answer them from its context.
class Capture_Services {
public:
  virtual ~Capture_Services() = default;

  // The board's capture description for that DUT; empty when none exists.
  virtual std::string find_capture_file(const Cypress_Eeprom&, const Dut_Eeprom&) { return {}; }
  // The board's default capture description for one (1) or two sample ranges.
  virtual std::string default_capture_file(const Cypress_Eeprom&, std::int32_t) { return {}; }
  virtual std::string general_access_file(const Cypress_Eeprom&) { return {}; }
  virtual void set_polling_paused(bool) {}
  virtual void invoke_data_callback(Kr_Dll_Data_Param*) {}
};
