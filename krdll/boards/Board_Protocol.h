#pragma once

#include "krdll/api/krdll_defs.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The command packets the board code sends and the replies it reads, built
// and parsed in one place for every board kind: the USB board sends these
// bytes, the simulated board answers them.
class Board_Protocol {
public:
  // Data reads and writes move in pieces of this size.
  static constexpr int eeprom_piece_size = 64;
  static constexpr std::size_t firmware_info_size = 256;

  // A short command packet: the bytes and how many of them to send.
  struct Packet {
    std::array<std::uint8_t, 8> bytes{};
    int length = 0;
    const std::uint8_t* data() const { return bytes.data(); }
  };

  // What a CMD_ID_EEPROM_READ or CMD_ID_I2C_READ asks for.
  struct Read_Request {
    std::uint8_t device_address = 0;
    int length = 0;
    int piece_size = 0;
  };

  static Packet command(std::uint8_t id);
  static Packet eeprom_set_addr_width(int device_address, int address_width);
  static Packet eeprom_enable_dut_query(bool enable, int device_address);
  static Packet eeprom_read(int device_address, int length);
  static Packet eeprom_program(int device_address, int length);
  static Packet i2c_read(int device_address, int length, int data_address);
  static Packet i2c_write(int device_address, int length, int address_width, int data_address);
  static Packet fpga_apply_power(bool io_2_5v);
  static Packet fpga_set_64_size(std::size_t image_length);
  static Packet fpga_program(int programmer);
  static Packet fpga_reset(int flags, int dcm_advance, int dcm_select);
  static Packet capture_enable_clock_check(bool enable);

  // The read a CMD_ID_EEPROM_READ or CMD_ID_I2C_READ packet announces.
  static Read_Request decode_read(const std::uint8_t* packet);

  // The CMD_ID_FIRMWARE_INFO reply: status, type, then "%d.%d.%d.%d".
  static void encode_firmware_info(std::uint8_t* reply, std::size_t length, const char* version_text);
  // False when the reply's status is not RSP_SUCCESS; unparsed words stay 0.
  static bool decode_firmware_info(const std::uint8_t* reply, std::size_t length, KrVersionNumber& version);

  // The FPGA version byte: major in bits 7-4, minor in 3-0.
  static KrVersionNumber decode_fpga_version(std::uint8_t version);
  // The 4-byte CMD_ID_FPGA_GET_CLOCK_FREQUENCY reply of a 24-bit count.
  static void encode_clock_count(std::uint8_t* reply, std::uint32_t count);
};
