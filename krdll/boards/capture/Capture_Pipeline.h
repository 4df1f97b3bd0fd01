#pragma once

#include "krdll/api/krdll_defs.h"
#include "krdll/api/script_def.h"
#include "krdll/boards/capture/Dut_Capture_State.h"

#include <cstdint>
#include <vector>

class Board;
class Capture_Configuration;
class Capture_Services;
class Capture_Script_Host;

// One DUT's capture on a board of any kind: the selection of a capture
// configuration for a request, the staged actions (the description's
// stage lists, or the DUT script's capture entries) around the capture
// commands, the data transfer and its unpacking into the host's buffer.
// It reaches the board only through the board's transport.
class Capture_Pipeline {
public:
  Capture_Pipeline(Board& board, Capture_Services& services, Capture_Script_Host& scripts, Dut_Capture_State& state,
                   KrWord dut)
      : board_(board), services_(services), scripts_(scripts), state_(state), dut_(dut) {}

  bool capture_start(const Kr_Capture_Request* request);
  bool change_capture_config(const Kr_Capture_Request* request);
  // A result code: DLL_COMMAND_RET_OK, _ERROR or _ERROR_DUT_CLOCK_FREQ_INVALID.
  int capture_read(KrWord result_size, std::int32_t* samples, std::uint32_t* done);
  bool capture_end();
  bool enable_triggered_capture(KrWord value);
  // The sampling clock of a configuration, kept for the legacy start delay.
  bool sampling_frequency(KrWord configuration_index, KrDouble* frequency);

  // The CMD_ID_CAPTURE_INIT packet of a selected configuration.
  static std::vector<std::uint8_t> init_packet(const Kr_Priv_Cap_Config& geometry, std::uint32_t words_per_set,
                                               std::uint8_t triggered);

private:
  bool enumerated();
  bool select(const Kr_Capture_Request* request, bool starting);
  bool run_start_stages(Script_Capture_Stage script_stage);
  bool run_xml_start_stages(Capture_Configuration& config);
  bool stage(const char* name, const char* failure);
  bool stage(Capture_Configuration& config, const char* name, const char* failure);
  bool script_stage(Script_Capture_Stage stage_id);
  int read_status();
  bool send(const std::uint8_t* bytes, int length);
  int fail(const char* text);
  int run_pass(KrWord result_size, std::int32_t* samples, std::size_t& position, bool& handshake);
  int send_start();
  // Unpacks every set of the pass into samples, which holds the pass's
  // channel blocks and is zero where no sample is unpacked.
  bool read_sets(std::int32_t* samples);

  Board& board_;
  Capture_Services& services_;
  Capture_Script_Host& scripts_;
  Dut_Capture_State& state_;
  const KrWord dut_;
};
