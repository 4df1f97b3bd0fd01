/*
 * Plays the board's end of the command protocol in memory. bulk_write keeps only the last command
 * byte and, for an EEPROM read, its parameters; the next read on the reply endpoint is answered
 * from that, and reads on the data endpoint give EEPROM pieces while such a read is pending and
 * generated bytes otherwise. The replies therefore depend on the order of calls: a status read
 * answers the command written last, and open must have built the images before an EEPROM is read.
 */
#include "krdll/boards/Board_Sim.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/interface_id_def.h"
#include "krdll/api/rsp_def.h"
#include "krdll/boards/Board_Protocol.h"
#include "krdll/boards/Board_Services.h"
#include "krdll/description/board/Board_Property.h"
#include "krdll/description/board/Sim_Properties.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int ep_command = 1;
constexpr int ep_reply = 0;
constexpr int ep_data_in = 2;
} // namespace

Board_Sim::Board_Sim(Board_Services& services, KrWord user_handle, std::uint32_t vid, std::uint32_t pid,
                     std::uint32_t did)
    : Board(services, user_handle), sim_vid_(vid), sim_pid_(pid), sim_did_(did) {}

// The fallback is returned both when there are no simulator settings and when the key is not
// found.
std::int32_t Board_Sim::sim_integer(const char* key, std::int32_t fallback) {
  std::int32_t value = fallback;
  const Sim_Properties* sim = services().sim_properties();
  if (!sim || !sim->get_property(key, value))
    return fallback;
  return value;
}

// The CPU image name is ignored, and the open reports success without any download.
bool Board_Sim::open(const std::string&, std::int32_t& device_release, bool& downloaded) {
  Cypress_Eeprom& board = identity();
  board.vid = sim_vid_;
  board.pid = sim_pid_;
  board.did = sim_did_;
  device_release = 255;
  downloaded = true;
  const Sim_Properties* sim = services().sim_properties();
  cpu_eeprom_image_ = Sim_Eeprom_Images::cpu_image(sim, sim_vid_, sim_pid_, sim_did_);
  // The look-up goes by the identity, so the three ids must be set before this line.
  dut_eeprom_image_ = services().board_property(board)->fmc_eeprom() ? Sim_Eeprom_Images::fru_image()
                                                                     : Sim_Eeprom_Images::dut_image(sim);
  return true;
}

int Board_Sim::bulk_write(int endpoint, int length, const std::uint8_t* data) {
  // Writes to other endpoints are dropped but reported as complete.
  if (endpoint != ep_command || length < 1)
    return length;
  last_command_ = data[0];
  if (last_command_ == CMD_ID_EEPROM_READ && length >= 6) {
    const auto request = Board_Protocol::decode_read(data);
    // A new read replaces an unfinished one. A length of 0 is not pending, so its first status
    // read already answers RSP_COMPLETE.
    eeprom_read_ = {request.device_address, request.length, request.piece_size, 0, request.length > 0};
  }
  return length;
}

int Board_Sim::bulk_read(int endpoint, int length, std::uint8_t* buffer) {
  if (length <= 0)
    return length;
  if (endpoint == ep_reply)
    answer_status(buffer, length);
  else if (endpoint == ep_data_in && eeprom_read_.pending)
    read_eeprom_piece(buffer, length);
  else if (endpoint == ep_data_in)
    fill_random(buffer, length);
  return length;
}

void Board_Sim::fill_random(std::uint8_t* buffer, int length) {
  // SplitMix64: every output bit is uniform and a step is a few
  // instructions, which per-byte draws of a 32-bit engine are not.
  const auto next = [this] {
    // Each step moves the state on, also when only part of the word is used: a 12-byte fill takes
    // two steps and drops four bytes. The bytes a caller sees thus depend on how its reads are
    // divided.
    std::uint64_t z = (generator_state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  };
  int at = 0;
  for (; at + 8 <= length; at += 8) {
    const std::uint64_t word = next();
    std::memcpy(buffer + at, &word, sizeof word);
  }
  if (at < length) {
    const std::uint64_t word = next();
    std::memcpy(buffer + at, &word, static_cast<std::size_t>(length - at));
  }
}

void Board_Sim::read_eeprom_piece(std::uint8_t* buffer, int length) {
  const int address = services().board_property(identity())->cyp_eeprom_dev_addr();
  // An address other than the CPU EEPROM's reads the DUT image.
  const auto& image = eeprom_read_.device_address == address ? cpu_eeprom_image_ : dut_eeprom_image_;
  // The piece is bounded by the requested piece size, the buffer and what is left: 100 bytes in
  // pieces of 64 arrive as 64 and then 36.
  const int piece = std::min({eeprom_read_.piece_size > 0 ? eeprom_read_.piece_size : length, length,
                              eeprom_read_.length - eeprom_read_.offset});
  for (int i = 0; i < piece; ++i) {
    const auto at = static_cast<std::size_t>(eeprom_read_.offset + i);
    // Addresses past the end of the image read as 0.
    buffer[i] = at < image.size() ? image[at] : 0;
  }
  eeprom_read_.offset += piece;
  // Ending the read turns the status to RSP_COMPLETE and gives the data endpoint back to the
  // generated bytes.
  if (eeprom_read_.offset >= eeprom_read_.length)
    eeprom_read_.pending = false;
}

// Only the bytes of each reply are written; callers ask for at least those.
void Board_Sim::answer_status(std::uint8_t* buffer, int length) {
  const auto put = [&](std::initializer_list<std::uint8_t> bytes) {
    int i = 0;
    for (std::uint8_t byte : bytes)
      if (i < length)
        buffer[i++] = byte;
  };
  switch (last_command_) {
  case CMD_ID_PING:
    put({RSP_POWER_STATE_ON});
    break;
  case CMD_ID_FIRMWARE_INFO:
    Board_Protocol::encode_firmware_info(buffer, static_cast<std::size_t>(length), "255.255.255.255");
    break;
  case CMD_ID_CHECK_DUT:
    put({1, RSP_SUCCESS});
    break;
  case CMD_ID_USB_FIFO_RESET:
  case CMD_ID_EEPROM_SET_ADDR_WIDTH:
  case CMD_ID_CAPTURE_ENABLE_CLOCK_CHECK:
  case CMD_ID_PIN_CONFIG:
  case CMD_ID_EEPROM_ENABLE_DUT_QUERY:
  case CMD_ID_FPGA_SET_64_SIZE:
  case CMD_ID_FPGA_CHECK_PROGRAM_DONE:
  case CMD_ID_FPGA_APPLY_POWER:
  case CMD_ID_FPGA_RESET:
    put({RSP_SUCCESS});
    break;
  case CMD_ID_EEPROM_READ:
    // A 100-byte read in pieces of 64, with the status read before each piece, answers
    // RSP_EEPROM_FOLLOWS twice and then RSP_COMPLETE.
    put({static_cast<std::uint8_t>(eeprom_read_.pending ? RSP_EEPROM_FOLLOWS : RSP_COMPLETE)});
    break;
  case CMD_ID_FPGA_PROGRAM:
    put({RSP_CONTINUE});
    break;
  case CMD_ID_FPGA_PROGRAMMED:
    put({0});
    break;
  case CMD_ID_FPGA_GET_INTERFACE_ID:
    put({static_cast<std::uint8_t>(sim_integer("interface_id", INTERFACE_ID_SIM)), RSP_SUCCESS});
    break;
  case CMD_ID_SEQ:
    // A sequence written on the command endpoint (the description's line
    // set-up does that) is answered like one through execute_cmd_seq.
    execute_cmd_seq(0, 0, nullptr, static_cast<KrWord>(length), buffer);
    break;
  case CMD_ID_FAST_SPI:
    fill_random(buffer, length);
    break;
  case CMD_ID_FPGA_GET_VERSION:
    put({fpga_version, RSP_SUCCESS});
    break;
  case CMD_ID_FPGA_GET_CLOCK_FREQUENCY:
    if (length >= 4)
      Board_Protocol::encode_clock_count(buffer, static_cast<std::uint32_t>(sim_integer("fpga_clock_count", 1000)));
    break;
  case CMD_ID_CAPTURE_FPGA_INIT:
    put({0, RSP_SUCCESS});
    break;
  case CMD_ID_CAPTURE_INIT:
  case CMD_ID_CAPTURE_START:
    // Starting over here makes the first CMD_ID_CAPTURE_SEND_DATA answer RSP_SAMPLES_FOLLOW and
    // the second RSP_UPLOAD_DONE; after that the two alternate.
    upload_toggle_ = false;
    put({RSP_SUCCESS});
    break;
  case CMD_ID_CAPTURE_SEND_DATA:
    put({static_cast<std::uint8_t>(upload_toggle_ ? RSP_UPLOAD_DONE : RSP_SAMPLES_FOLLOW)});
    upload_toggle_ = !upload_toggle_;
    break;
  default:
    // Other commands leave the buffer as the caller passed it.
    break;
  }
}

bool Board_Sim::execute_cmd_seq(KrWord, KrWord, const std::uint8_t*, KrWord rx_length, std::uint8_t* rx) {
  // The last byte is the status, so a reply needs at least one byte; with exactly one, no data is
  // generated.
  if (rx_length == 0 || !rx)
    return false;
  fill_random(rx, static_cast<int>(rx_length - 1));
  rx[rx_length - 1] = RSP_SUCCESS;
  return true;
}
