#pragma once

#include "krdll/api/krdll_defs.h"

#include <array>
#include <cstdint>

class Board;
class Capture_Script_Host;

// Measures the DUT clock: the capture board's FPGA counts clock edges in a
// fixed window three times; the counts that stray from their mean are
// dropped, the rest averaged and scaled by the FPGA interface into a
// frequency. Descriptions may replace the calculation with their own
// actions, scripts with their own entry.
class Clock_Measurement {
public:
  Clock_Measurement(Board& board, Capture_Script_Host& scripts) : board_(board), scripts_(scripts) {}

  // The averaged count; a board that sees no clock gives 0 and succeeds.
  bool get_fpga_clock_counts(KrDouble* out);
  bool calculate_clock_frequency(KrDouble* out);
  KrDouble crystal_frequency();

  // The count of one 4-byte reply: (b3 << 16) | (b0 << 8) | b1.
  static std::uint32_t decode_count(const std::uint8_t* reply);
  // Zero counts take no part; a count above 1.5 or below 0.75 times the
  // mean of those still in is dropped, in index order. 0 when none is left.
  static double average(const std::array<std::uint32_t, 3>& counts);
  // The frequency of an averaged count for the FPGA interface.
  static double scale(double count, std::uint32_t interface_id, bool quillon_board, bool kr5_board, double crystal);
  // A crystal frequency written after the first word of the board's
  // description text; else a guess by the board's model.
  static double crystal_from_description(const char* description);
  static bool is_quillon_board(std::uint32_t vid, std::uint32_t pid);
  static bool is_kr5_board(std::uint32_t vid, std::uint32_t pid);

private:
  Board& board_;
  Capture_Script_Host& scripts_;
};
