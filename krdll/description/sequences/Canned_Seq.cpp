/*
 * Exposes the packet bytes and patches numbers into them. The template fixes the packet's size, so
 * index + count must stay within it.
 */
#include "krdll/description/sequences/Canned_Seq.h"

const std::uint8_t* Canned_Seq::tx_buffer(int& length) const {
  length = static_cast<int>(tx_.size());
  return tx_.data();
}

void Canned_Seq::put_little_endian(int index, int count, std::uint32_t value) {
  // 0x12345678 with count 4 is stored as 78 56 34 12. The i < 4 test also prevents a shift by 32
  // or more.
  for (int i = 0; i < count; ++i)
    tx_[static_cast<std::size_t>(index + i)] = i < 4 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0;
}
