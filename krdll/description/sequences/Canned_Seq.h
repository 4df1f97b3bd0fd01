#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// A ready-made CMD_ID_SEQ packet for one register access of the board's own
// debug access, independent of any description: built from a fixed
// template, patched with address and value, sent, decoded, dropped.
class Canned_Seq {
public:
  // The packet bytes; length receives their count.
  const std::uint8_t* tx_buffer(int& length) const;

protected:
  explicit Canned_Seq(std::vector<std::uint8_t> template_bytes) : tx_(std::move(template_bytes)) {}
  ~Canned_Seq() = default;

  // Writes bytes least significant first; bytes beyond the value's 32 bits are 0.
  void put_little_endian(int index, int count, std::uint32_t value);

  std::vector<std::uint8_t> tx_;
};
