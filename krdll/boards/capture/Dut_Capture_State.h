#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/krdll_private_types.h"

#include <cstdint>
#include <vector>

class Capture_Configuration;

// What a board keeps of one DUT for its DUT information and its captures:
// the DUT's information record with the completed capture configurations
// (public records there, private ones beside them; both owned by the
// description model or the DUT script), and the selected configuration
// with the library's own copy of the host's capture request.
struct Dut_Capture_State {
  KrDUTInfo dut_info{};
  Kr_Priv_Cap_Config* priv_configs = nullptr;

  Kr_Capture_Request request{};
  Kr_Priv_Cap_Req priv_request{};
  KrWord config_index = 0;
  std::uint32_t sample_mask = 0;
  std::uint8_t triggered = 0;
  // The selected configuration of the description; null for a script.
  Capture_Configuration* config = nullptr;
  KrDouble sampling_frequency = 0;
  // The samples of a pass as unpacked, before they go to the host's buffer
  // (a pass of one channel block, unpacked straight into it, needs none).
  // Kept between passes: a continuous capture reads block after block of the
  // same size, and fresh memory for each costs more than the unpacking. The
  // library frees it once it has been idle a while.
  std::vector<std::int32_t> unpacked;

  // The description model or the DUT script behind the records is gone: the
  // records and the selection that point into it are dropped with it; the
  // trigger switch and the measured clock stay.
  void forget_configurations() {
    dut_info = {};
    priv_configs = nullptr;
    priv_request = {};
    config = nullptr;
  }
};
