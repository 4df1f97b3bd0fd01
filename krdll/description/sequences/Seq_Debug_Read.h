#pragma once

#include "krdll/description/sequences/Canned_Seq.h"

#include <cstdint>
#include <vector>

// A canned read: the board sends the packet with a reply buffer of rx_size()
// + 1 bytes, checks the status byte, then decodes the reply.
class Seq_Debug_Read : public Canned_Seq {
public:
  virtual ~Seq_Debug_Read() = default;
  virtual int rx_size() const = 0;
  virtual void set_address(std::uint32_t address) = 0;
  virtual std::uint32_t decode(const std::uint8_t* reply) const = 0;

protected:
  using Canned_Seq::Canned_Seq;
};
