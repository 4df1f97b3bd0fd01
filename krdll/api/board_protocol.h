// Small helpers over the board protocol's packet layouts, shared by the
// library's packet code and, if they like, the device scripts. Packets are
// plain byte arrays in the caller's buffer; nothing here allocates.
#ifndef KR_BOARD_PROTOCOL_H
#define KR_BOARD_PROTOCOL_H

#include <cstddef>
#include <cstdint>

#include "cmd_def.h"
#include "cmd_seq_def.h"
#include "pin_def.h"

namespace kr {

// Writes value into the packet bytes named by index_of_byte, least
// significant byte first: callers list the _07_00, _15_08 ... positions of a
// field in that order, so the field's byte order is the one its names give.
template <std::size_t N> constexpr void put_field(uint8_t* packet, const int (&index_of_byte)[N], uint32_t value) {
  for (std::size_t i = 0; i < N; ++i)
    packet[index_of_byte[i]] = static_cast<uint8_t>(value >> (8 * i));
}

template <std::size_t N> constexpr uint32_t get_field(const uint8_t* packet, const int (&index_of_byte)[N]) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < N; ++i)
    value |= static_cast<uint32_t>(packet[index_of_byte[i]]) << (8 * i);
  return value;
}

// The 6-byte CMD_ID_SEQ header for item_count items of payload_length bytes.
// The count is one byte and the length 16 bits; callers refuse larger ones.
constexpr void put_seq_header(uint8_t* packet, unsigned item_count, unsigned payload_length) {
  packet[0] = CMD_ID_SEQ;
  packet[CMD_INDEX_SEQ_ADDR] = 0;
  packet[CMD_INDEX_SEQ_OPT] = 0;
  packet[CMD_INDEX_SEQ_CMD_CNT] = static_cast<uint8_t>(item_count);
  put_field(packet, {CMD_INDEX_SEQ_PAYLOAD_LO, CMD_INDEX_SEQ_PAYLOAD_HI}, payload_length);
}

// Length and reply size of one sequence item.
struct Seq_Item_Size {
  unsigned tx;
  unsigned rx;
};

// The size of the item that starts at item, of which available bytes are
// readable. False for an unknown item id, or when the bytes that give the
// item's length are not there.
constexpr bool seq_item_size(const uint8_t* item, std::size_t available, Seq_Item_Size& size) {
  if (available < 1)
    return false;
  const auto byte_count_at = [&](int index, unsigned& out) {
    if (available <= static_cast<std::size_t>(index))
      return false;
    out = item[index];
    return true;
  };
  unsigned n = 0;
  switch (item[ITEM_INDEX_ID]) {
  case ITEM_ID_SPI_IDLE:
    size = {ITEM_SIZE_SPI_IDLE, 0};
    return true;
  case ITEM_ID_SPI_RD:
    if (!byte_count_at(ITEM_INDEX_SPI_BITS, n))
      return false;
    size = {ITEM_SIZE_SPI_RD, (n + 7) / 8};
    return true;
  case ITEM_ID_SPI_WR:
    if (!byte_count_at(ITEM_INDEX_SPI_BITS, n))
      return false;
    size = {ITEM_SIZE_SPI_HEADER + (n + 7) / 8, 0};
    return true;
  case ITEM_ID_PIN_OUTPUT_ENABLE:
    size = {ITEM_SIZE_PIN_OUTPUT_ENABLE, 0};
    return true;
  case ITEM_ID_PIN_SET:
    size = {ITEM_SIZE_PIN_SET, 0};
    return true;
  case ITEM_ID_PORT_FPGA_SET_OPTIONS:
    size = {ITEM_SIZE_PORT_FPGA_SET_OPTIONS, 0};
    return true;
  case ITEM_ID_PORT_FPGA_GET_OPTIONS:
    size = {ITEM_SIZE_PORT_FPGA_GET_OPTIONS, ITEM_RETURN_SIZE_PORT_FPGA_GET_OPTIONS};
    return true;
  case ITEM_ID_PORT_FPGA_SET_STATE:
    size = {ITEM_SIZE_PORT_FPGA_SET_STATE, 0};
    return true;
  case ITEM_ID_MM_RD:
    size = {ITEM_SIZE_MM_RD, ITEM_RETURN_SIZE_MM_RD};
    return true;
  case ITEM_ID_MM_WR:
    size = {ITEM_SIZE_MM_WR, 0};
    return true;
  case ITEM_ID_WAIT:
    size = {ITEM_SIZE_WAIT, 0};
    return true;
  case ITEM_ID_SPI_RD_AUTO:
    size = {ITEM_SIZE_SPI_RD_AUTO, ITEM_RETURN_SIZE_SPI_RD_AUTO};
    return true;
  case ITEM_ID_SPI_WR_AUTO:
    size = {ITEM_SIZE_SPI_WR_AUTO, 0};
    return true;
  case ITEM_ID_I2C_RD:
    if (!byte_count_at(ITEM_INDEX_I2C_NUM_BYTES, n))
      return false;
    size = {ITEM_SIZE_I2C_RD, n};
    return true;
  case ITEM_ID_I2C_WR:
    if (!byte_count_at(ITEM_INDEX_I2C_NUM_BYTES, n))
      return false;
    size = {ITEM_SIZE_I2C_HEADER + n, 0};
    return true;
  case ITEM_ID_DCM_ADV:
    size = {ITEM_SIZE_DCM_ADV, 0};
    return true;
  case ITEM_ID_DCM_SCAN:
    size = {ITEM_SIZE_DCM_SCAN, ITEM_RETURN_SIZE_DCM_SCAN};
    return true;
  default:
    return false;
  }
}

// The reply of CMD_ID_FPGA_GET_CLOCK_FREQUENCY: a 24-bit count from bytes 3,
// 0 and 1 (most significant first); byte 2 carries nothing.
constexpr uint32_t fpga_clock_count(const uint8_t* reply) {
  return static_cast<uint32_t>(reply[3]) << 16 | static_cast<uint32_t>(reply[0]) << 8 | reply[1];
}

// The configuration byte of one line in a CMD_ID_PIN_CONFIG packet.
constexpr uint8_t pin_config_byte(unsigned port, unsigned bit, bool output) {
  return static_cast<uint8_t>((bit & 7) << 3 | (port & 7) | (output ? PIN_DIR_O : PIN_DIR_I));
}

// The line id of line line_in_set (0 clock, 1 MOSI, 2 MISO, 3 slave select,
// 4 external MOSI enable) of SPI set spi_set.
constexpr unsigned spi_line_id(unsigned spi_set, unsigned line_in_set) {
  return PIN_SPI_SCLK + PIN_SPI_PINS_PER_SET * spi_set + line_in_set;
}

// The 64-byte block count of CMD_ID_FPGA_SET_64_SIZE: the image travels with
// one zero byte appended.
constexpr uint32_t fpga_image_block_count(std::size_t image_length) {
  const std::size_t sent = image_length + 1;
  return static_cast<uint32_t>((sent - 1) / 64 + 1);
}

} // namespace kr

#endif
