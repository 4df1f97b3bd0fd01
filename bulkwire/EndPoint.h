#pragma once

#include "bulkwire/BulkwireExport.h"

#include <cstdint>

// One pipe of a device's interface 0.
class BULKWIRE_EXPORT EndPoint {
public:
  static constexpr int Bulk = 2;
  static constexpr int Interrupt = 3;
  static constexpr int In = 1;
  static constexpr int Out = 2;

  int PipeType = 0;        // Bulk or Interrupt
  std::uint8_t PipeId = 0; // endpoint address; bit 7 set = IN
  int Direction = 0;       // In or Out
  std::uint16_t MaximumPacketSize = 0;
  std::uint8_t Interval = 0;
};
