/*
 * Runs a capture on the board from the host's request to samples in the host's buffer. Selecting a
 * configuration fills state_ with a copy of the request, pointers to the chosen geometry and the
 * sample mask; capture_read works from that state, so capture_start has to succeed first. Each
 * pass sends the init packet and the start command, waits for the samples, reads them set by set
 * and appends the returned channels to the result. At fixed points between these steps the
 * board-specific work runs, as named stages of the configuration in XML mode and as script actions
 * otherwise. Polling is paused by the start and resumed by capture_end.
 */
#include "krdll/boards/capture/Capture_Pipeline.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/interface_id_def.h"
#include "krdll/api/rsp_def.h"
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Log.h"
#include "krdll/boards/capture/Capture_Script_Host.h"
#include "krdll/boards/capture/Capture_Services.h"
#include "krdll/boards/capture/Clock_Measurement.h"
#include "krdll/boards/capture/Sample_Unpacker.h"
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/description/capture/Capture_Configuration.h"
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/tree/Root.h"
#include "krdll/log/Debug_Log_Dumps.h"
#include "krdll/log/Debug_Log_Names.h"
#include "platform/sys/Clock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ep_command = 1;
constexpr int ep_reply = 0;
// A request for more repetitions than this is not clipped to the limit: capture_read turns it into
// 0, which means a single pass.
constexpr KrWord max_repetitions = 512;
// With the interval below this gives up to 6000 * 10 ms = 60 s of sleeping, plus the time the
// status reads take.
constexpr int status_polls = 6000;
constexpr std::chrono::milliseconds status_poll_interval{10};
constexpr std::uint8_t histogram_max_bin_depth = 0x80;

decltype(auto) capture_log() { return board_log(KR_DEBUG_MODULE_CAPTURE); }
decltype(auto) raw_log() { return Debug_Log::instance().output(); }

// Rounds up without forming a + b - 1, which could wrap for large a. A zero divisor gives 0, and
// capture_read refuses the geometry that led to it before anything is divided into buffers.
KrWord ceil_div(KrWord a, KrWord b) { return b == 0 ? 0 : a / b + (a % b != 0 ? 1 : 0); }

} // namespace

bool Capture_Pipeline::enumerated() {
  if (!board_.cypress_eeprom())
    return board_.set_error("Board has not been enumerated properly");
  if (!board_.dut_eeprom())
    return board_.set_error("DUTs have not been enumerated properly");
  return true;
}

// Counterpart of set_error for methods that return a command code. The text goes through "%s", so
// a percent sign in it is not taken as a format.
int Capture_Pipeline::fail(const char* text) {
  board_.set_error("%s", text);
  return DLL_COMMAND_RET_ERROR;
}

// A read that does not deliver exactly one byte is reported as RSP_FAILURE, so callers compare one
// value and need no separate check for transport errors.
int Capture_Pipeline::read_status() {
  std::uint8_t status = RSP_FAILURE;
  return board_.bulk_read(ep_reply, 1, &status) == 1 ? int{status} : int{RSP_FAILURE};
}

// A partial write counts as a failure; nothing is resent.
bool Capture_Pipeline::send(const std::uint8_t* bytes, int length) {
  return board_.bulk_write(ep_command, length, bytes) == length;
}

// Runs a stage of the selected configuration. It dereferences state_.config, which select leaves
// null in script mode, so callers test xml_mode() first.
bool Capture_Pipeline::stage(const char* name, const char* failure) { return stage(*state_.config, name, failure); }

bool Capture_Pipeline::stage(Capture_Configuration& config, const char* name, const char* failure) {
  return config.execute_stage(name) || board_.set_error("%s", failure);
}

// Accepts INTERFACE_RET_OK alone. The two stages that may also answer
// INTERFACE_RET_SKIP_DATA_HANDSHAKE therefore call scripts_ directly in run_pass.
bool Capture_Pipeline::script_stage(Script_Capture_Stage stage_id) {
  return scripts_.execute_capture_actions(board_.board_index(), dut_, &state_.priv_request, stage_id) ==
             INTERFACE_RET_OK ||
         board_.set_error("script failure");
}

// Steps shared by a capture start and a change of configuration: the
// request is checked against the configuration and copied, and the
// configuration becomes the selected one.
bool Capture_Pipeline::select(const Kr_Capture_Request* request, bool starting) {
  if (!enumerated())
    return false;
  const KrWord index = request->ChannelDataIndex;
  const KrDUTInfo& info = state_.dut_info;
  // capture_configs and priv_configs are parallel arrays read with the same index, so both must
  // exist before either is used.
  if (index >= info.capture_config_count || !info.capture_configs || !state_.priv_configs)
    return board_.set_error("Capture configuration out of bounds");
  Kr_Capture_Configuration& configuration = info.capture_configs[index];
  if (request->TransferSize > configuration.TransferMaxSize)
    return board_.set_error("Transfer size too large");
  if (request->TransferSize < configuration.TransferMinSize)
    return board_.set_error("Transfer size too small");

  // The request is copied, so the caller's structure is not needed after this call. priv_request,
  // however, keeps pointers into state_ and into both configuration arrays, which must stay in
  // place until the capture has been read.
  state_.request = *request;
  state_.priv_request.req = &state_.request;
  state_.priv_request.kr_cap_config_ptr = &configuration;
  state_.priv_request.priv_ptr = &state_.priv_configs[index];
  if (board_.xml_mode()) {
    Root* root = board_.root();
    state_.config = root ? root->capture_configurations()->at(static_cast<int>(index)) : nullptr;
    if (!state_.config)
      return board_.set_error("Could not find configuration");
  } else {
    state_.config = nullptr;
  }
  capture_log() << "Capture with config:" << (configuration.Name ? configuration.Name : "") << '\n';
  // Done only after the checks have passed, so a refused request leaves polling alone. The pause
  // lasts until capture_end, also when a later start stage fails.
  if (starting)
    services_.set_polling_paused(true);
  state_.config_index = index;
  // Kept for later steps: send_start puts it in the histogram command and read_sets hands it to
  // the unpacker.
  state_.sample_mask = Sample_Unpacker::mask_for(configuration.BitSize);
  return true;
}

// The stage id matters to scripts only. In XML mode a start and a change of configuration run the
// same two stages.
bool Capture_Pipeline::run_start_stages(Script_Capture_Stage script_stage_id) {
  if (!board_.xml_mode())
    return script_stage(script_stage_id);
  return run_xml_start_stages(*state_.config);
}

// Takes the configuration as a parameter instead of using state_.config, so that
// sampling_frequency can prepare one that is not selected for a capture.
bool Capture_Pipeline::run_xml_start_stages(Capture_Configuration& config) {
  if (!stage(config, "sanity_check", "Execution of commands associated with configuration failed"))
    return false;
  // Two separate results: the stage above can execute without error and still find settings that
  // do not pass. pre_fpga_init must not run in that case.
  if (!config.sanity_check_pass())
    return board_.set_error("Sanity check failed.  This is not a hardware error.  Please check your capture settings.");
  capture_log() << "Executing pre_fpga_init commands" << '\n';
  return stage(config, "pre_fpga_init", "Pre-FPGA initialization actions failed.");
}

bool Capture_Pipeline::capture_start(const Kr_Capture_Request* request) {
  if (!select(request, true))
    return false;
  const Kr_Priv_Cap_Config& geometry = *state_.priv_request.priv_ptr;
  Kr_Priv_Cap_Req& priv = state_.priv_request;
  // Both counts round up so that the whole transfer fits. With TransferSize 1000 and 64 samples
  // per channel and acquisition, 15 acquisitions leave 40 samples over, so 16 are made; at 10
  // acquisitions per buffer they take 2 buffers. They are set before the start stages because
  // scripts receive priv_request.
  priv.num_acqs_per_set = ceil_div(state_.request.TransferSize, geometry.num_samples_per_channel_per_acq);
  priv.num_bufs_per_set = ceil_div(priv.num_acqs_per_set, geometry.max_num_acqs_per_buf);
  raw_log() << "\t Request Transfer size >>>->> " << state_.request.TransferSize << '\n';
  raw_log() << "\t priv_cap_req.num_acqs_per_set >>>->> " << priv.num_acqs_per_set << '\n';
  if (!run_start_stages(SCRIPT_CAPTURE_STAGE_FPGA_INIT))
    return false;
  capture_log() << "Capture Request dump" << '\n' << state_.request << '\n';
  return true;
}

bool Capture_Pipeline::change_capture_config(const Kr_Capture_Request* request) {
  if (!select(request, false) || !run_start_stages(SCRIPT_CHANGE_CAPTURE_CONFIG))
    return false;
  capture_log() << "Change Capture Config dump" << '\n' << state_.request << '\n';
  return true;
}

bool Capture_Pipeline::capture_end() {
  if (!enumerated())
    return false;
  services_.set_polling_paused(false);
  return true;
}

// Sends nothing to the board. The stored flag goes out as byte 11 of the init packet of each later
// pass.
bool Capture_Pipeline::enable_triggered_capture(KrWord value) {
  if (!enumerated())
    return false;
  board_log(KR_DEBUG_MODULE_GEN) << "Enabled trigged capture:" << (value ? "ON" : "OFF") << '\n';
  state_.triggered = static_cast<std::uint8_t>(value & 0xFF);
  return true;
}

// Besides returning the frequency it stores it in state_, where send_start uses it to work out the
// wait for the legacy interface. The configuration index has an effect in XML mode only, where the
// start stages must run before the clock is measured.
bool Capture_Pipeline::sampling_frequency(KrWord configuration_index, KrDouble* frequency) {
  if (!board_.cypress_eeprom())
    return board_.set_error("No Cypress EEPROM");
  if (!board_.dut_eeprom())
    return board_.set_error("No DUT EEPROM");
  if (board_.xml_mode()) {
    // The configuration measured is not selected for a capture by it.
    Root* root = board_.root();
    Capture_Configuration* config =
        root ? root->capture_configurations()->at(static_cast<int>(configuration_index)) : nullptr;
    if (!config)
      return board_.set_error("Could not find configuration");
    if (!run_xml_start_stages(*config))
      return false;
  }
  if (!Clock_Measurement(board_, scripts_).calculate_clock_frequency(frequency))
    return board_.set_error("get_clock_frequency failed.");
  state_.sampling_frequency = *frequency;
  return true;
}

// Builds a 15-byte header followed by one byte per channel. The offsets are the wire format the
// board expects, so a field cannot be moved or widened here alone.
std::vector<std::uint8_t> Capture_Pipeline::init_packet(const Kr_Priv_Cap_Config& geometry, std::uint32_t words_per_set,
                                                        std::uint8_t triggered) {
  const KrWord channels = std::min<KrWord>(geometry.tot_num_channels, KR_MAX_NUM_SIMULTANEOUS_CAPTURES);
  std::vector<std::uint8_t> packet(15 + channels);
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    // Least significant byte first: 0x00012C00 is stored as 00 2C 01 00.
    for (std::size_t i = 0; i < 4; ++i)
      packet[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  packet[0] = CMD_ID_CAPTURE_INIT;
  packet[1] = static_cast<std::uint8_t>(geometry.num_bytes_per_fpga_word);
  put32(2, words_per_set);
  packet[6] = static_cast<std::uint8_t>(geometry.num_sets);
  put32(7, geometry.max_num_acqs_per_buf);
  packet[11] = triggered;
  packet[12] = static_cast<std::uint8_t>(geometry.external_buffer);
  packet[13] = static_cast<std::uint8_t>(geometry.enable_buffer_concatentation);
  packet[14] = static_cast<std::uint8_t>(geometry.tot_num_channels);
  // Only the low byte of a selection is sent, so a filtered entry of 0xFFFF goes out as 0xFF. The
  // channel keeps its place in the list; it is dropped later, when run_pass copies the results.
  for (KrWord c = 0; c < channels; ++c)
    packet[15 + c] = static_cast<std::uint8_t>(geometry.channel_input_selection[c]);
  return packet;
}

int Capture_Pipeline::send_start() {
  const bool histogram = state_.request.HistogramEnable != 0;
  std::vector<std::uint8_t> packet;
  if (board_.interface_id() == INTERFACE_ID_LEGACY) {
    // The firmware waits this long for the FPGA to fill its memory. Without
    // a measured sampling clock the longest wait is sent.
    const double delay = static_cast<double>(state_.request.TransferSize) / state_.sampling_frequency * 20 + 2.5;
    // Converting a double that is not finite or out of range to an integer is undefined, so the
    // range is tested before the cast. A frequency of 0 makes the quotient infinite and ends in
    // 0xFFFF.
    const std::uint32_t d = std::isfinite(delay) && delay >= 0 && delay < 4294967296.0
                                ? static_cast<std::uint32_t>(delay) & 0xFFFF
                                : 0xFFFF;
    capture_log() << "Delay:" << d << '\n';
    // The wait goes high byte first, unlike the fields of the init packet. For 8192 samples at a
    // stored frequency of 100 the delay is 1640.9, cut to 1640 = 0x0668 and sent as 06 68.
    packet = {CMD_ID_CAPTURE_START, CMD_OPT_CAPTURE_START_LEGACY, static_cast<std::uint8_t>(histogram ? 1 : 0),
              static_cast<std::uint8_t>(d >> 8), static_cast<std::uint8_t>(d & 0xFF)};
  } else if (histogram) {
    // The command has room for the low 24 bits of the mask, lowest byte first.
    const std::uint32_t m = state_.sample_mask;
    packet = {CMD_ID_CAPTURE_START,
              CMD_OPT_CAPTURE_START_KR5_HISTOGRAM,
              static_cast<std::uint8_t>(m & 0xFF),
              static_cast<std::uint8_t>((m >> 8) & 0xFF),
              static_cast<std::uint8_t>((m >> 16) & 0xFF),
              histogram_max_bin_depth,
              0x00};
  } else {
    packet = {CMD_ID_CAPTURE_START, CMD_OPT_CAPTURE_START_KR5};
  }
  capture_log() << "Sending CMD_ID_CAPTURE_START with modifier:" << int{packet[1]} << '\n';
  if (!send(packet.data(), static_cast<int>(packet.size())))
    return fail("Could not send capture command");
  const int status = read_status();
  if (status == RSP_SUCCESS)
    return DLL_COMMAND_RET_OK;
  // Has its own return code so that the caller can tell a missing DUT clock from other start
  // failures.
  if (status == RSP_CLOCK_FAILURE) {
    board_.set_error("DUT clock not detected by the firmware");
    return DLL_COMMAND_RET_ERROR_DUT_CLOCK_FREQ_INVALID;
  }
  return fail("Capture start command returned with error");
}

// Reads all sets of one pass and unpacks them into samples, which must hold samples per channel *
// channels per acquisition * acquisitions * sets entries.
bool Capture_Pipeline::read_sets(std::int32_t* samples) {
  const Kr_Priv_Cap_Config& g = *state_.priv_request.priv_ptr;
  const KrWord nacq = state_.priv_request.num_acqs_per_set;
  const KrWord nbuf = state_.priv_request.num_bufs_per_set;
  const std::size_t nspc = g.num_samples_per_channel_per_acq;
  const Sample_Unpacker unpacker(g, state_.sample_mask, nacq);
  // No transfer exceeds the smaller of the buffer limit and the set itself, so one allocation of
  // that size, plus the unpacker's padding, serves every read.
  const KrWord per_buffer = std::min(g.max_num_acqs_per_buf, nacq);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(g.num_bytes_per_acq) * per_buffer +
                                  Sample_Unpacker::padding);
  // On boards that are not legacy the samples arrive on endpoint 0, the one read_status uses. The
  // data must therefore be drained completely before the closing status is read.
  const int endpoint = board_.IsLegacyBoard() ? 2 : 0;
  for (KrWord s = 0; s < g.num_sets; ++s) {
    capture_log() << "Reading set number:" << s << '\n';
    // Each set starts behind all channels of the one before. With 64 samples, 2 channels and 16
    // acquisitions a set fills 2048 entries, so set 1 starts at 2048, which is where run_pass
    // looks for channel 2.
    const std::size_t base = nspc * g.num_channels_per_acq * s * nacq;
    KrWord done = 0;
    for (KrWord b = 0; b < nbuf && done < nacq; ++b) {
      capture_log() << "Reading buffer number:" << b << '\n';
      // The last buffer may be short: 16 acquisitions at 10 per buffer are read as 10 and then 6.
      // done tells the unpacker how many acquisitions of the set came before.
      const KrWord count = std::min(g.max_num_acqs_per_buf, nacq - done);
      const std::size_t length = static_cast<std::size_t>(count) * g.num_bytes_per_acq;
      if (board_.bulk_read(endpoint, static_cast<int>(length), bytes.data()) != static_cast<int>(length))
        return board_.set_error("Could not read back all the data");
      unpacker.unpack(bytes.data(), count, samples, base, done);
      done += count;
    }
  }
  return true;
}

// One pass from init packet to post-data work. position and handshake belong to capture_read and
// carry over: each pass appends behind the previous one, and once a script has skipped the
// handshake it stays off for the remaining passes.
int Capture_Pipeline::run_pass(KrWord result_size, std::int32_t* samples, std::size_t& position, bool& handshake) {
  const Kr_Priv_Cap_Config& g = *state_.priv_request.priv_ptr;
  const KrWord nacq = state_.priv_request.num_acqs_per_set;
  const bool xml = board_.xml_mode();
  const std::uint32_t words = g.num_fpga_words_per_acq * nacq;
  raw_log() << "\tnum_fpga_words_per_acq >>>->> " << g.num_fpga_words_per_acq << '\n';
  raw_log() << "\tnum_acqs_per_set >>>->> " << nacq << '\n';
  capture_log() << "Sending CMD_ID_CAPTURE_INIT" << '\n';
  capture_log() << "\tNumber of FPGA words per set:" << words << '\n';
  capture_log() << "\tTriggered:" << (state_.triggered ? "ON" : "OFF") << '\n';
  const auto init = init_packet(g, words, state_.triggered);
  if (!send(init.data(), static_cast<int>(init.size())) || read_status() != RSP_SUCCESS)
    return fail("Board did not respond after configuring channels");

  if (xml ? !stage("pre_start", "Pre-start initialization actions failed.") : !script_stage(SCRIPT_CAPTURE_STAGE_START))
    return DLL_COMMAND_RET_ERROR;
  if (const int code = send_start(); code != DLL_COMMAND_RET_OK)
    return code;

  if (xml) {
    if (!stage("pre_data", "Pre-data initialization actions failed."))
      return DLL_COMMAND_RET_ERROR;
  } else {
    const Interface_Ret answer = scripts_.execute_capture_actions(board_.board_index(), dut_, &state_.priv_request,
                                                                  SCRIPT_CAPTURE_STAGE_REQUEST_SEND_DATA);
    if (answer == INTERFACE_RET_SKIP_DATA_HANDSHAKE) {
      capture_log() << "Skipping usual handshake." << '\n';
      // Leaves out the send-data command and the polling below as well as the wait for
      // RSP_UPLOAD_DONE after the data.
      handshake = false;
    } else if (answer != INTERFACE_RET_OK) {
      return fail("script failure");
    }
  }
  if (handshake) {
    capture_log() << "Sending CMD_ID_CAPTURE_SEND_DATA" << '\n';
    const std::uint8_t send_data = CMD_ID_CAPTURE_SEND_DATA;
    if (!send(&send_data, 1))
      return fail("Could not send capture command");
    int status = read_status();
    // Only RSP_ACKNOWLEDGED means "still collecting". Any other status ends the wait at once,
    // including the RSP_FAILURE that stands for a failed read.
    for (int polls = 0; status == RSP_ACKNOWLEDGED && polls < status_polls; ++polls) {
      kr::Clock::current().sleepFor(status_poll_interval);
      status = read_status();
    }
    if (status != RSP_SAMPLES_FOLLOW)
      return fail("Board failed to collect samples.  This is most likely the firmware timing out while waiting for "
                  "the FPGA to finish.");
  }
  if (!xml) {
    const Interface_Ret answer =
        scripts_.execute_capture_actions(board_.board_index(), dut_, &state_.priv_request, SCRIPT_CAPTURE_STAGE_DATA);
    if (answer == INTERFACE_RET_SKIP_DATA_HANDSHAKE) {
      capture_log() << "Skipping usual handshake." << '\n';
      // The send-data exchange of this pass is already over, so here the skip affects the closing
      // status, and the whole handshake of later passes.
      handshake = false;
    } else if (answer != INTERFACE_RET_OK) {
      return fail("script failure");
    }
  }

  // Entries per channel, which can exceed the request because acquisitions are whole: 16 * 64 =
  // 1024 for a TransferSize of 1000. capture_read has made sure that it is not smaller than the
  // request.
  const std::size_t block = static_cast<std::size_t>(g.num_samples_per_channel_per_acq) * nacq;
  const std::size_t unpacked_size = block * g.num_sets * g.num_channels_per_acq;
  const KrWord size = state_.request.TransferSize;
  // A pass of one channel block that is all the host takes, and that no
  // script reads unpacked, is unpacked straight into the host's buffer: a
  // capture of a million samples then holds no second copy of 4 MB.
  if (xml && unpacked_size == size && g.tot_num_channels == 1 && g.channel_input_selection[0] != 0xFFFF &&
      position + size <= result_size) {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::int32_t>().swap(state_.unpacked);
    std::int32_t* const target = samples + position;
    // Both paths hand read_sets a zeroed buffer.
    std::fill(target, target + size, 0);
    capture_log() << "Number of samples unpacked into the host's buffer:" << size << '\n';
    if (!read_sets(target))
      return DLL_COMMAND_RET_ERROR;
    if (handshake && read_status() != RSP_UPLOAD_DONE)
      return fail("Board did not send response after capture");
    position += size;
    return stage("post_data", "Post-data initialization actions failed.") ? DLL_COMMAND_RET_OK : DLL_COMMAND_RET_ERROR;
  }
  // A pass of another size takes a buffer of just its size, not the larger
  // one of an earlier capture.
  std::vector<std::int32_t>& sample_buffer = state_.unpacked;
  if (sample_buffer.size() == unpacked_size)
    std::fill(sample_buffer.begin(), sample_buffer.end(), 0);
  else
    sample_buffer = std::vector<std::int32_t>(unpacked_size);
  capture_log() << "Number of samples contained in temporary sample buffer:" << sample_buffer.size() << '\n';
  if (!read_sets(sample_buffer.data()))
    return DLL_COMMAND_RET_ERROR;
  if (handshake && read_status() != RSP_UPLOAD_DONE)
    return fail("Board did not send response after capture");

  // Channel c starts at c * block, but only size entries are copied. With a block of 1024 and a
  // size of 1000, channel 1 comes from 1024 to 2023 and the 24 surplus samples are left behind.
  for (KrWord c = 0; c < g.tot_num_channels; ++c) {
    // A filtered channel does not advance position, so the returned channels lie next to each
    // other: the selection {3, 0xFFFF, 5} yields two channels, at offsets 0 and size.
    if (g.channel_input_selection[c] == 0xFFFF) {
      capture_log() << "Filtered channel index:" << c << '\n';
      continue;
    }
    // capture_read's check relies on num_channels_returned_to_user, while this loop counts the
    // entries that are not filtered. Testing again keeps the copy in bounds if the two disagree.
    if (position + size > result_size)
      return fail("Buffer not big enough to handle all channels data");
    std::copy_n(sample_buffer.begin() + static_cast<std::ptrdiff_t>(c * block), size, samples + position);
    position += size;
  }

  if (xml)
    return stage("post_data", "Post-data initialization actions failed.") ? DLL_COMMAND_RET_OK : DLL_COMMAND_RET_ERROR;
  // The script sees the complete unpacked buffer, filtered channels and surplus samples included,
  // and may work on the result buffer too.
  const Interface_Ret answer = scripts_.execute_post_capture_actions(
      board_.board_index(), dut_, &state_.priv_request, reinterpret_cast<KrWord*>(sample_buffer.data()),
      static_cast<KrWord>(sample_buffer.size()), reinterpret_cast<KrWord*>(samples), result_size);
  return answer == INTERFACE_RET_OK ? DLL_COMMAND_RET_OK : fail("script failure");
}

int Capture_Pipeline::capture_read(KrWord result_size, std::int32_t* samples, std::uint32_t* done) {
  *done = 0;
  const Kr_Priv_Cap_Req& priv = state_.priv_request;
  if (!priv.priv_ptr || !priv.kr_cap_config_ptr || (board_.xml_mode() && !state_.config))
    return fail("No capture configuration selected");
  const Kr_Capture_Configuration& configuration = *priv.kr_cap_config_ptr;
  const Kr_Priv_Cap_Config& g = *priv.priv_ptr;
  // Counts the passes after the first: 0 gives one pass, 3 gives four. Four passes of 2 returned
  // channels with 1000 samples each need a result_size of 8000, counted in samples and not in
  // bytes.
  KrWord repetitions = state_.request.num_acqs_per_strm;
  if (repetitions > max_repetitions)
    repetitions = 0;
  const KrWord size = state_.request.TransferSize;
  // Every pass appends its channels to the caller's buffer, so it must hold
  // them all before the first byte moves.
  if (static_cast<std::uint64_t>(repetitions + 1) * configuration.num_channels_returned_to_user * size > result_size)
    return fail("Buffer not big enough to handle all channels data");
  // Widened to 64 bits so that the products below do not wrap and let a bad geometry through.
  const std::uint64_t nacq = priv.num_acqs_per_set;
  // The later steps index without further checks and depend on this. Zero values would leave
  // nothing to read, the channel limit keeps c * block inside the unpacked buffer, the sample
  // product guarantees size entries per channel, and the buffer product lets read_sets reach every
  // acquisition.
  if (g.num_samples_per_channel_per_acq == 0 || g.num_channels_per_acq == 0 || g.num_bytes_per_acq == 0 ||
      g.max_num_acqs_per_buf == 0 || g.num_sets == 0 || nacq == 0 ||
      g.tot_num_channels > std::min<std::uint64_t>(KR_MAX_NUM_SIMULTANEOUS_CAPTURES,
                                                   std::uint64_t{g.num_sets} * g.num_channels_per_acq) ||
      nacq * g.num_samples_per_channel_per_acq < size ||
      static_cast<std::uint64_t>(priv.num_bufs_per_set) * g.max_num_acqs_per_buf < nacq)
    return fail("The capture configuration's geometry does not fit the request");

  capture_log() << "Executing pre_init commands" << '\n';
  // Runs once for each capture_read, ahead of the loop, whereas the pre_start and data stages are
  // repeated in every pass.
  if (board_.xml_mode() ? !stage("pre_init", "Pre-capture initialization actions failed.")
                        : !script_stage(SCRIPT_CAPTURE_STAGE_INIT))
    return DLL_COMMAND_RET_ERROR;

  std::size_t position = 0;
  bool handshake = true;
  for (;;) {
    raw_log() << "\tLoop >>>->> " << repetitions << '\n';
    if (const int code = run_pass(result_size, samples, position, handshake); code != DLL_COMMAND_RET_OK)
      return code;
    if (repetitions == 0)
      break;
    --repetitions;
    Kr_Dll_Data_Param data{};
    // Called between passes only, so a single pass makes no callback and the last pass is
    // signalled by the return of this method.
    services_.invoke_data_callback(&data);
  }

  if (!board_.xml_mode() && !script_stage(SCRIPT_CAPTURE_STAGE_DATA_COMPLETE))
    return DLL_COMMAND_RET_ERROR;
  capture_log() << "Converting data according to format " << state_.request.DataFormat << '\n';
  const KrWord bits = configuration.BitSize;
  // Flips the top bit of the sample width, which moves mid-scale to zero: with 8 bits 0x80 becomes
  // 0x00 and 0xFF becomes 0x7F. The bits above the width are not sign-extended, so 0x00 becomes
  // 0x80, that is 128. The test on bits keeps the shift within 0 to 31.
  if (state_.request.DataFormat == KrTwosComplementFormat && bits >= 1 && bits <= 32) {
    const std::uint32_t sign = 1u << (bits - 1);
    for (KrWord i = 0; i < result_size; ++i)
      samples[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(samples[i]) ^ sign);
  }
  *done = 1;
  const std::uint8_t ping = CMD_ID_PING;
  // Any answer but RSP_FAILURE will do, as this only checks that the board still responds. The
  // samples are already complete and done is set, even if this step returns an error.
  if (!send(&ping, 1) || read_status() == RSP_FAILURE)
    return fail("Board did not respond after capture.");
  return DLL_COMMAND_RET_OK;
}
