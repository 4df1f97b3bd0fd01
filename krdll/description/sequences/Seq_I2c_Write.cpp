/*
 * Builds a packet with a single write item once, then overwrites its device, register address and
 * data for each write. Both widths are fixed at construction, because they decide the packet's
 * length and where the data starts.
 */
#include "krdll/description/sequences/Seq_I2c_Write.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"

#include <algorithm>

namespace {

int byte_count(unsigned bits) { return static_cast<int>(std::min(bits, 32u) + 7) / 8; }

// The item is a 3-byte header plus address and data. With a = 1 and d = 2 the length byte is 6,
// the byte count 3 and the packet 12 bytes long.
std::vector<std::uint8_t> write_template(int a, int d) {
  std::vector<std::uint8_t> tx = {CMD_ID_SEQ,
                                  0,
                                  0,
                                  1,
                                  0,
                                  static_cast<std::uint8_t>(3 + a + d),
                                  ITEM_ID_I2C_WR,
                                  0,
                                  static_cast<std::uint8_t>(a + d)};
  tx.resize(tx.size() + static_cast<std::size_t>(a + d), 0);
  return tx;
}

} // namespace

Seq_I2c_Write::Seq_I2c_Write(unsigned address_width, unsigned data_width)
    : Seq_Debug_Write(write_template(byte_count(address_width), byte_count(data_width))),
      address_bytes_(byte_count(address_width)), data_bytes_(byte_count(data_width)) {}

void Seq_I2c_Write::set_address_data(std::uint32_t device, std::uint32_t address, std::uint32_t value) {
  const int item = CMD_SIZE_SEQ;
  tx_[item + ITEM_INDEX_I2C_ADDR] = static_cast<std::uint8_t>(device);
  put_little_endian(item + ITEM_INDEX_I2C_WR_DATA, address_bytes_, address);
  // The data follows the address without a gap, so this offset must use the same address_bytes_ as
  // the template.
  put_little_endian(item + ITEM_INDEX_I2C_WR_DATA + address_bytes_, data_bytes_, value);
}
