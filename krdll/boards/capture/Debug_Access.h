#pragma once

#include "krdll/api/krdll_defs.h"

#include <cstdint>

class Board;
class Capture_Services;
class Capture_Script_Host;
class Seq_Debug_Read;
class Seq_Debug_Write;

// Single register reads and writes of the DUT, the capture board's FPGA
// and its controller. Memory-mapped, FPGA-port, I2C and controller
// accesses become one-item command sequences for the board's firmware; SPI
// accesses run the access methods of the board's description (spi_rd,
// spi_wr, or their fast forms), whose arguments travel in the
// general_access_ registers; a window of memory-mapped addresses reaches
// the SPI channels that capture configurations name. Boards described by
// scripts hand every access to the DUT script.
class Debug_Access {
public:
  // The memory-mapped window whose addresses name capture configurations.
  static constexpr std::uint32_t probe_window_base = 0xCF00;
  static constexpr std::uint32_t probe_window_size = 256;

  struct Access {
    Kr_Debug_Access_Method method;
    KrWord bus_index;
    KrWord device_address;
    KrWord address_width;
    KrWord address;
    KrWord data_width;
  };

  Debug_Access(Board& board, Capture_Services& services, Capture_Script_Host& scripts, KrWord dut)
      : board_(board), services_(services), scripts_(scripts), dut_(dut) {}

  bool debug_read(const Access& access, KrWord* value);
  bool debug_write(const Access& access, KrWord value);
  bool general_access(bool fast, KrWord bus_index, KrWord device_address, KrWord address_width, KrWord address,
                      KrWord data_width, KrWord* value, bool read);
  bool parse_spi_name(KrWord address, KrWord* value, bool read);

private:
  bool in_probe_window(const Access& access) const;

  Board& board_;
  Capture_Services& services_;
  Capture_Script_Host& scripts_;
  const KrWord dut_;
};
