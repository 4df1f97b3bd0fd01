/*
 * Builds a two-item packet once, then patches the device and register address into it before each
 * read. The constructor's widths fix the layout, and set_address and decode rely on the same byte
 * counts.
 */
#include "krdll/description/sequences/Seq_I2c_Read.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"

#include <algorithm>

namespace {

// Rounds up to whole bytes: 12 bits take 2, and 40 bits are capped at 32 and take 4.
int byte_count(unsigned bits) { return static_cast<int>(std::min(bits, 32u) + 7) / 8; }

// The length byte covers the write item, 3 + a, and the read item, 3. With a = 2 and d = 4 it is
// 8, and the packet has 14 bytes.
std::vector<std::uint8_t> read_template(int a, int d) {
  std::vector<std::uint8_t> tx = {
      CMD_ID_SEQ, 0, 0, 2, 0, static_cast<std::uint8_t>(6 + a), ITEM_ID_I2C_WR, 0, static_cast<std::uint8_t>(a)};
  tx.resize(tx.size() + static_cast<std::size_t>(a), 0);
  tx.insert(tx.end(), {ITEM_ID_I2C_RD, 0, static_cast<std::uint8_t>(d)});
  return tx;
}

} // namespace

Seq_I2c_Read::Seq_I2c_Read(unsigned address_width, unsigned data_width)
    : Seq_Debug_Read(read_template(byte_count(address_width), byte_count(data_width))),
      address_bytes_(byte_count(address_width)), data_bytes_(byte_count(data_width)) {}

void Seq_I2c_Read::set_address(std::uint32_t device, std::uint32_t address) {
  const int write_item = CMD_SIZE_SEQ;
  // The read item follows the address bytes, so its position depends on the address width: offset
  // 11 for two bytes.
  const int read_item = write_item + ITEM_SIZE_I2C_HEADER + address_bytes_;
  tx_[write_item + ITEM_INDEX_I2C_ADDR] = static_cast<std::uint8_t>(device);
  tx_[read_item + ITEM_INDEX_I2C_ADDR] = static_cast<std::uint8_t>(device);
  put_little_endian(write_item + ITEM_INDEX_I2C_WR_DATA, address_bytes_, address);
}

std::uint32_t Seq_I2c_Read::decode(const std::uint8_t* reply) const {
  std::uint32_t value = 0;
  for (int i = 0; i < data_bytes_; ++i)
    value |= static_cast<std::uint32_t>(reply[i]) << (8 * i);
  return value;
}
