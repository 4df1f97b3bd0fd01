/*
 * Produces a clock frequency from one of three sources: calculation actions in the board's
 * description, the DUT script, or edge counts read from the FPGA. calculate_clock_frequency
 * chooses the source; on the FPGA path it takes an averaged count and passes it to scale with the
 * interface and the board type. The decoding, averaging and scaling steps are static and keep
 * nothing between calls, so their results depend on their arguments alone.
 */
#include "krdll/boards/capture/Clock_Measurement.h"

#include "krdll/description/actions/Actions.h"
#include "krdll/description/tree/Root.h"
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Log.h"
#include "krdll/boards/Board_Protocol.h"
#include "krdll/boards/capture/Capture_Script_Host.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/interface_id_def.h"

#include <cstdio>
#include <cstring>
#include <ios>

namespace {

constexpr int ep_command = 1;
constexpr int ep_reply = 0;
// The largest value decode_count can give, all 24 bits set; get_fpga_clock_counts takes it as "no
// clock seen" and ends the measurement with 0.
constexpr std::uint32_t no_clock_count = 0xFFFFFF;
constexpr double legacy_count_scale = 11.920928955078125;
constexpr double kr5b_crystal = 106.25;
constexpr double default_crystal = 100.0;

decltype(auto) clock_log() { return board_log(KR_DEBUG_MODULE_CLOCK); }

} // namespace

// The byte at index 2 takes no part. A reply of 34 12 00 01 (hex) decodes to 0x013412.
std::uint32_t Clock_Measurement::decode_count(const std::uint8_t* reply) {
  return (std::uint32_t{reply[3]} << 16) | (std::uint32_t{reply[0]} << 8) | reply[1];
}

double Clock_Measurement::average(const std::array<std::uint32_t, 3>& counts) {
  double sum = 0;
  int n = 0;
  for (std::uint32_t count : counts)
    if (count != 0) {
      sum += count;
      ++n;
    }
  // The mean is worked out afresh after each drop, so an early drop changes the limits for later
  // counts. For 1000, 1010 and 100 the mean is about 703, the first two stay, 100 falls below 527
  // and goes, and the result is 2010 / 2 = 1005. The last count left equals its own mean and
  // stays, so only three zero counts give 0.
  for (std::uint32_t count : counts) {
    if (count == 0 || n == 0)
      continue;
    const double mean = sum / n;
    if (count > 1.5 * mean || count < 0.75 * mean) {
      sum -= count;
      --n;
    }
  }
  return n == 0 ? 0.0 : sum / n;
}

double Clock_Measurement::scale(double count, std::uint32_t interface_id, bool quillon_board, bool kr5_board,
                                double crystal) {
  double out = 0;
  switch (interface_id) {
  case INTERFACE_ID_LEGACY: {
    double n = 1;
    if (quillon_board) {
      clock_log() << "Assume n = 32 for Quillon" << '\n';
      n = 32;
    }
    out = n * legacy_count_scale * count;
    break;
  }
  case 1:
    out = count * 1142.857142857143;
    break;
  case 3:
    out = count * 1333.3333333333333;
    break;
  default:
    out = count * 4000;
    break;
  }
  // The factor is 1 / 106.25, so a crystal of 106.25 leaves the frequency unchanged and one of 100
  // lowers it to about 94 percent. The crystal argument is read only here.
  if (kr5_board) {
    clock_log() << "Dividing by 106.25 for KR5" << '\n';
    out = crystal * out * 0.009411764705882352;
  }
  return out;
}

bool Clock_Measurement::is_quillon_board(std::uint32_t vid, std::uint32_t pid) {
  return vid == 0x0400 && (pid == 0x2005 || pid == 0x2009 || pid == 0x200A);
}

bool Clock_Measurement::is_kr5_board(std::uint32_t vid, std::uint32_t pid) { return vid == 0x0400 && pid == 0x2007; }

double Clock_Measurement::crystal_from_description(const char* description) {
  double crystal = 0;
  const auto gen = [] { return board_log(KR_DEBUG_MODULE_GEN); };
  // The first word is skipped and not counted by sscanf, so 1 means a number came directly after
  // it: "Board 125 MHz" gives 125, while "Board rev 125" gives no match. A zero is refused and
  // falls through to the guess by model.
  if (std::sscanf(description, "%*s%lf", &crystal) == 1) {
    if (crystal != 0) {
      gen() << "Crystal frequency found in board description:" << crystal << '\n';
      return crystal;
    }
    gen() << "Crystal frequency found in board description but is invalid" << '\n';
  }
  if (std::strstr(description, "Kestrion5-B")) {
    gen() << "Board is KR5B.  Assuming crystal frequency: " << kr5b_crystal << '\n';
    return kr5b_crystal;
  }
  gen() << "Crystal frequency unknown.  Guessing: " << default_crystal << '\n';
  return default_crystal;
}

KrDouble Clock_Measurement::crystal_frequency() {
  const Cypress_Eeprom* identity = board_.cypress_eeprom();
  return crystal_from_description(identity ? identity->description : "");
}

bool Clock_Measurement::get_fpga_clock_counts(KrDouble* out) {
  clock_log() << "Calculating clock frequency." << '\n';
  std::array<std::uint32_t, 3> counts{};
  const auto command = Board_Protocol::command(CMD_ID_FPGA_GET_CLOCK_FREQUENCY);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (board_.bulk_write(ep_command, command.length, command.data()) != command.length) {
      *out = 0;
      clock_log() << "Error sending get clock command." << '\n';
      return false;
    }
    std::uint8_t reply[4] = {};
    if (board_.bulk_read(ep_reply, 4, reply) != 4) {
      *out = 0;
      clock_log() << "Could not read back freq data." << '\n';
      return false;
    }
    counts[i] = decode_count(reply);
    clock_log() << "counts[" << i << "]:" << std::hex << counts[i] << std::dec << '\n';
    // One such reply settles the result, so the remaining readings are skipped and the call still
    // succeeds.
    if (counts[i] == no_clock_count) {
      *out = 0;
      clock_log() << "FPGA did not clear SCD bit" << '\n';
      return true;
    }
  }
  *out = average(counts);
  if (*out == 0)
    clock_log() << "FPGA did not detect any clock transitions" << '\n';
  return true;
}

bool Clock_Measurement::calculate_clock_frequency(KrDouble* out) {
  if (!board_.cypress_eeprom())
    return board_.set_error("No Cypress EEPROM");
  if (!board_.dut_eeprom())
    return board_.set_error("No DUT EEPROM");
  Root* root = board_.root();
  // Custom actions come first and replace both counting and scaling. The output is written from
  // apply_defaults even when they fail, so callers must go by the return value.
  if (board_.xml_mode() && root && root->calc_clk_freq_actions()->action_count() > 0) {
    clock_log() << "Executing custom calculations found in script file" << '\n';
    const bool done = root->calc_clk_freq_actions()->execute();
    *out = root->apply_defaults();
    if (done)
      clock_log() << "Custom calculations have returned:" << *out << '\n';
    else
      clock_log() << "Custom calculations failed." << '\n';
    return done;
  }
  if (!board_.xml_mode()) {
    if (scripts_.get_clock_frequency(board_.board_index(), 0, out) != INTERFACE_RET_OK)
      return board_.set_error("script failure");
  } else {
    KrDouble count = 0;
    // Asked of the board, not of this object's own method, so the count is whatever the board
    // answers with.
    if (!board_.get_fpga_clock_counts(&count)) {
      *out = count;
      clock_log() << "Calculated frequency is not valid:" << *out << '\n';
      return false;
    }
    const Cypress_Eeprom& identity = *board_.cypress_eeprom();
    const bool kr5 = is_kr5_board(identity.vid, identity.pid);
    *out = scale(count, board_.interface_id(), is_quillon_board(identity.vid, identity.pid), kr5,
                 kr5 ? crystal_frequency() : 0.0);
  }
  clock_log() << "Freq:" << *out << '\n';
  return true;
}
