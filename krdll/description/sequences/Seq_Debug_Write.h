#pragma once

#include "krdll/description/sequences/Canned_Seq.h"

#include <cstdint>
#include <vector>

// A canned write: the board sends the packet with a one-byte reply buffer
// for the status.
class Seq_Debug_Write : public Canned_Seq {
public:
  virtual ~Seq_Debug_Write() = default;
  virtual void set(std::uint32_t address, std::uint32_t value) = 0;

protected:
  using Canned_Seq::Canned_Seq;
};
