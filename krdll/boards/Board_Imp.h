#pragma once

#include "krdll/boards/Board.h"

#include <cstdint>
#include <string>

class USB_Device;

// A capture board on USB. It opens the device, loads the board CPU's code when
// the device comes up without it (then waits for the device to return), moves
// bulk data on the device's pipes and cuts long command sequences into
// packets that fit the board's 64-byte command buffer.
//
// Pipes are addressed by their index in the device's pipe list: 1 commands,
// 0 replies; data on 2 (in) and 3 (out) on legacy boards, else on 0 and 1.
class Board_Imp : public Board {
public:
  // The board's command buffer, and with it every sequence packet and reply.
  static constexpr int max_seq_packet = 64;
  // Pieces on a legacy board's command and reply endpoints.
  static constexpr int legacy_piece = 64;
  static constexpr std::uint8_t cpu_load_request = 0xA0;
  static constexpr std::size_t cpu_buffer_size = 0x20000;
  // Re-enumeration wait after a CPU download.
  static constexpr int reopen_tries = 31;
  static constexpr int reset_wait_ms = 1000;
  static constexpr int retry_wait_ms = 500;

  // The device is not owned; it may be null.
  Board_Imp(Board_Services& services, KrWord user_handle, int hw_index, USB_Device* device);
  ~Board_Imp() override;

  bool IsLegacyBoard() override { return legacy_; }
  int bulk_write(int endpoint, int length, const std::uint8_t* data) override;
  int bulk_read(int endpoint, int length, std::uint8_t* buffer) override;
  bool execute_cmd_seq(KrWord dut, KrWord tx_length, const std::uint8_t* tx, KrWord rx_length,
                       std::uint8_t* rx) override;
  bool open(const std::string& cpu_image, std::int32_t& device_release, bool& downloaded) override;
  int packet_size() override;

  int bulk_transfer(bool read, int endpoint, int length, std::uint8_t* data);
  bool write_cpu_memory(std::uint32_t start_address, const std::uint8_t* data, int length);
  bool download_cpu_image(const std::string& cpu_image);
  bool send_seq_packet(std::uint8_t* packet, int item_count, int packet_length, int reply_length, int reply_offset,
                       int reply_buffer_size, std::uint8_t* reply);

  // The CPU memory layout of the board kind on the device's USB port.
  std::uint32_t reset_register() const;
  int cpu_chunk_size() const;
  int max_cpu_image() const;

  // Bytes an item takes in a sequence packet and adds to its reply; false
  // for an item that cannot travel in a cut sequence.
  struct Item_Size {
    int tx = 0;
    int rx = 0;
  };
  static bool item_size(const std::uint8_t* item, int available, Item_Size& size);

private:
  bool reopen_after_download(int device_count);
  void copy_identity();
  bool execute_long_seq(KrWord tx_length, const std::uint8_t* tx, KrWord rx_length, std::uint8_t* rx);

  USB_Device* usb_device_;
  bool legacy_ = true;
  std::int32_t hw_index_;
};
