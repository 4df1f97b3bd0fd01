#pragma once

#include "krdll/boards/Board.h"
#include "krdll/boards/eeprom/Sim_Eeprom_Images.h"

#include <cstdint>

// A capture board without hardware: it remembers the last command written
// and answers each status read the way the board firmware would, serves the
// CPU and DUT EEPROM reads from images it builds from the simulator
// settings, and fills data reads (the samples of a capture) and sequence
// replies from a generator with a fixed seed, so every run of a board gives
// the same bytes. The generator gives eight uniform bytes a step: a
// simulated capture of a million samples costs well under a millisecond, so
// measurements of the program are not measurements of its stand-in board.
class Board_Sim : public Board {
public:
  // The version the simulated FPGA reports: 1.0.
  static constexpr std::uint8_t fpga_version = 0x10;
  static constexpr std::uint32_t seed = 1;

  Board_Sim(Board_Services& services, KrWord user_handle, std::uint32_t vid, std::uint32_t pid, std::uint32_t did);

  bool IsLegacyBoard() override { return true; }
  int bulk_write(int endpoint, int length, const std::uint8_t* data) override;
  int bulk_read(int endpoint, int length, std::uint8_t* buffer) override;
  bool execute_cmd_seq(KrWord dut, KrWord tx_length, const std::uint8_t* tx, KrWord rx_length,
                       std::uint8_t* rx) override;
  bool open(const std::string& cpu_image, std::int32_t& device_release, bool& downloaded) override;
  int packet_size() override { return 512; }

private:
  void answer_status(std::uint8_t* buffer, int length);
  void read_eeprom_piece(std::uint8_t* buffer, int length);
  // Fills length bytes, uniformly distributed, from the generator.
  void fill_random(std::uint8_t* buffer, int length);
  std::int32_t sim_integer(const char* key, std::int32_t fallback);

  std::uint32_t sim_vid_;
  std::uint32_t sim_pid_;
  std::uint32_t sim_did_;
  std::uint8_t last_command_ = 0xFF;
  bool upload_toggle_ = false;
  Sim_Eeprom_Images::Image cpu_eeprom_image_{};
  Sim_Eeprom_Images::Image dut_eeprom_image_{};
  struct Eeprom_Read {
    std::uint8_t device_address = 0;
    int length = 0;
    int piece_size = 0;
    int offset = 0;
    bool pending = false;
  } eeprom_read_;
  std::uint64_t generator_state_ = seed;
};
