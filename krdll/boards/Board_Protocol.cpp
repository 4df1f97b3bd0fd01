/*
 * Packs each command into a small packet, the command id first and 16-bit values high byte first,
 * and unpacks or builds the replies at fixed byte positions. Nothing here keeps state or does any
 * transfer: the builders go through make, and a caller sends the bytes and hands the reply to a
 * decode function. The encode functions and decode_read are the board's side of the same formats,
 * so both directions must change together.
 */
#include "krdll/boards/Board_Protocol.h"

#include "krdll/api/board_protocol.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/rsp_def.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The packet has room for eight bytes and the longest list here has six. Each value is cut to its
// low byte, so wider ones must be split with high and low first.
Board_Protocol::Packet make(std::initializer_list<int> bytes) {
  Board_Protocol::Packet packet;
  for (int byte : bytes)
    packet.bytes[static_cast<std::size_t>(packet.length++)] = static_cast<std::uint8_t>(byte);
  return packet;
}

// 0x1234 splits into 0x12 and 0x34; bits above 15 are lost, so a length field carries at most
// 65535.
int high(int value) { return (value >> 8) & 0xFF; }
int low(int value) { return value & 0xFF; }

} // namespace

Board_Protocol::Packet Board_Protocol::command(std::uint8_t id) { return make({id}); }

Board_Protocol::Packet Board_Protocol::eeprom_set_addr_width(int device_address, int address_width) {
  return make({CMD_ID_EEPROM_SET_ADDR_WIDTH, device_address, address_width});
}

Board_Protocol::Packet Board_Protocol::eeprom_enable_dut_query(bool enable, int device_address) {
  return make({CMD_ID_EEPROM_ENABLE_DUT_QUERY, enable ? 1 : 0, device_address});
}

// The start address within the device is always 0: every caller reads and
// writes whole images.
Board_Protocol::Packet Board_Protocol::eeprom_read(int device_address, int length) {
  return make({CMD_ID_EEPROM_READ, device_address, high(length), low(length), eeprom_piece_size, 0});
}

Board_Protocol::Packet Board_Protocol::eeprom_program(int device_address, int length) {
  return make({CMD_ID_EEPROM_PROGRAM, device_address, high(length), low(length), 0});
}

Board_Protocol::Packet Board_Protocol::i2c_read(int device_address, int length, int data_address) {
  return make({CMD_ID_I2C_READ, device_address, high(length), low(length), eeprom_piece_size, data_address});
}

// The packet puts the data address before the address width, the reverse of the parameter order.
Board_Protocol::Packet Board_Protocol::i2c_write(int device_address, int length, int address_width, int data_address) {
  return make({CMD_ID_I2C_WRITE, device_address, high(length), low(length), data_address, address_width});
}

Board_Protocol::Packet Board_Protocol::fpga_apply_power(bool io_2_5v) {
  return make({CMD_ID_FPGA_APPLY_POWER, io_2_5v ? 1 : 0});
}

Board_Protocol::Packet Board_Protocol::fpga_set_64_size(std::size_t image_length) {
  const auto count = static_cast<int>(kr::fpga_image_block_count(image_length));
  return make({CMD_ID_FPGA_SET_64_SIZE, high(count), low(count)});
}

Board_Protocol::Packet Board_Protocol::fpga_program(int programmer) { return make({CMD_ID_FPGA_PROGRAM, programmer}); }

Board_Protocol::Packet Board_Protocol::fpga_reset(int flags, int dcm_advance, int dcm_select) {
  return make({CMD_ID_FPGA_RESET, flags, dcm_advance, dcm_select});
}

Board_Protocol::Packet Board_Protocol::capture_enable_clock_check(bool enable) {
  return make({CMD_ID_CAPTURE_ENABLE_CLOCK_CHECK, enable ? 1 : 0});
}

// Reads bytes 1 to 4, so the packet must hold at least five; length bytes 0x01 0x00 give 256.
Board_Protocol::Read_Request Board_Protocol::decode_read(const std::uint8_t* packet) {
  return {packet[1], packet[2] << 8 | packet[3], packet[4]};
}

void Board_Protocol::encode_firmware_info(std::uint8_t* reply, std::size_t length, const char* version_text) {
  // The zero fill also terminates the text, because the copy below leaves the last byte alone.
  std::memset(reply, 0, length);
  if (length < FIRMWARE_INFO_VER + 1)
    return;
  reply[FIRMWARE_INFO_RESPONSE] = RSP_SUCCESS;
  std::strncpy(reinterpret_cast<char*>(reply + FIRMWARE_INFO_VER), version_text, length - FIRMWARE_INFO_VER - 1);
}

bool Board_Protocol::decode_firmware_info(const std::uint8_t* reply, std::size_t length, KrVersionNumber& version) {
  version = {};
  // At least one text byte must follow the header; on failure the version is already all zero.
  if (length <= FIRMWARE_INFO_VER || reply[FIRMWARE_INFO_RESPONSE] != RSP_SUCCESS)
    return false;
  // The text need not be terminated within the reply: copy it out first.
  char text[firmware_info_size] = {};
  std::memcpy(text, reply + FIRMWARE_INFO_VER, std::min(length - FIRMWARE_INFO_VER, sizeof text - 1));
  int words[4] = {};
  // Parsing stops at the first mismatch, so "2.5" gives 2.5.0.0.
  std::sscanf(text, "%d.%d.%d.%d", &words[0], &words[1], &words[2], &words[3]);
  version = {static_cast<KrWord>(words[0]), static_cast<KrWord>(words[1]), static_cast<KrWord>(words[2]),
             static_cast<KrWord>(words[3])};
  return true;
}

KrVersionNumber Board_Protocol::decode_fpga_version(std::uint8_t version) {
  return {static_cast<KrWord>(version >> 4), static_cast<KrWord>(version & 0x0F), 0, 0};
}

void Board_Protocol::encode_clock_count(std::uint8_t* reply, std::uint32_t count) {
  // The top byte goes last, after a zero: 0x012345 is sent as 23 45 00 01.
  reply[0] = static_cast<std::uint8_t>(count >> 8);
  reply[1] = static_cast<std::uint8_t>(count);
  reply[2] = 0;
  reply[3] = static_cast<std::uint8_t>(count >> 16);
}
