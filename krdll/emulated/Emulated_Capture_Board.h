#pragma once

#include "platform/usb/EmulatedUsbBackend.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A software model of the capture board's firmware on the emulated USB bus,
// so the board manager, the board driver and everything above them run
// unchanged without hardware. The board comes up bare (no pipes, its CPU
// halted or running nothing) and takes CPU code by vendor request 0xA0; once
// released with a firmware image it accepts it leaves the bus for a few
// listings and returns with its pipes. Running, it answers the board
// protocol: CPU and DUT EEPROMs, DUT count and power, FPGA programming and
// version, a register window reached by sequence items, clock counts and
// captures whose samples follow a fixed pattern. Faults play on demand.
class Emulated_Capture_Board {
public:
  enum class Fault {
    none,
    lost_status,   // the reply to the command never comes
    wrong_status,  // the reply's status byte is one the host does not expect
    short_read,    // the data or reply stops half-way, nothing follows
    failure,       // the status is RSP_FAILURE
    clock_failure, // the capture start reports no DUT clock
    endless_ack,   // the capture never finishes: every status poll is RSP_ACKNOWLEDGED
    no_return,     // after a CPU download the board never comes back
    unplug,        // the board leaves the bus while it answers the command
  };

  struct Config {
    std::string path = "emulated-capture-board-1";
    std::uint16_t vid = 0x0400;
    // (PID & 0xDF00) == 0xD000: the driver treats the board as non-legacy
    // also while it is bare.
    std::uint16_t pid = 0xD007;
    std::uint16_t bare_did = 0x0000;
    bool legacy = false;
    std::uint16_t bcd_usb = 0x0200;
    int listings_away = 3; // listings without the board after a download
    std::uint8_t cpu_eeprom_address = 0x50;
    std::uint8_t dut_eeprom_address = 0x57;
    std::vector<std::uint8_t> cpu_eeprom; // 256 bytes
    std::vector<std::uint8_t> dut_eeprom; // 256 bytes
    std::uint8_t dut_count = 1;
    bool powered = true;
    std::uint32_t clock_count = 1000;
    int ack_polls = 2; // RSP_ACKNOWLEDGED answers before the samples follow
    // How the FPGA packs samples into its words: bits per sample and the
    // position of each sample's least significant bit within a word.
    int bit_width = 16;
    std::vector<int> lsb_positions{0, 16};
    int bytes_per_word = 4;
  };

  static constexpr std::uint8_t cpu_load_request = 0xA0;
  static constexpr std::size_t ram_size = 0x20000;

  Emulated_Capture_Board(kr::EmulatedUsbBackend& bus, Config config);
  ~Emulated_Capture_Board();
  Emulated_Capture_Board(const Emulated_Capture_Board&) = delete;
  Emulated_Capture_Board& operator=(const Emulated_Capture_Board&) = delete;

  // The 256-byte EEPROM images the emulated board ships with by default.
  static std::vector<std::uint8_t> default_cpu_eeprom(std::uint16_t vid, std::uint16_t pid, std::uint16_t did);
  static std::vector<std::uint8_t> default_dut_eeprom();
  // Sample k of every capture, as the board's pattern generator makes it
  // (bit_width bits, unsigned).
  static std::uint32_t pattern(std::size_t k, int bit_width);

  // Plugs the board in bare, as it comes up without code.
  void plug();
  // Pulls the board out, whatever it was doing.
  void unplug();
  // The bus is listed: a board on its way back after a download counts down.
  void on_listing();

  // Hot-plug of the DUT side.
  void set_dut_count(std::uint8_t count);
  void set_powered(bool powered);
  // The fault plays the next time the command arrives (any command for -1).
  void inject(Fault fault, int command = -1);

  bool running() const;
  bool present() const;
  bool cpu_halted() const;
  int downloads() const;
  bool fpga_configured() const;
  std::uint32_t register_value(std::uint32_t address) const;
  int captures() const;
  std::shared_ptr<kr::EmulatedUsbDevice> device() const;

private:
  using Bytes = std::vector<std::uint8_t>;
  enum class State { absent, bare, away, running };
  enum class Expect { command, eeprom_data, fpga_data };
  struct Reply {
    std::uint8_t endpoint;
    Bytes bytes;
  };

  kr::UsbTransferResult cpu_write(const kr::UsbSetupPacket& setup, const std::uint8_t* data);
  void release_cpu();
  void received(std::uint8_t endpoint, const Bytes& data);
  void command(const Bytes& packet, std::vector<Reply>& replies);
  void data_out(const Bytes& data, std::vector<Reply>& replies);
  void sequence(const Bytes& packet, std::vector<Reply>& replies);
  void capture_data(std::vector<Reply>& replies);
  void status(std::vector<Reply>& replies, std::uint8_t status);
  Fault take_fault(std::uint8_t command);
  Bytes* eeprom(std::uint8_t device_address);
  std::uint8_t reply_endpoint() const;
  std::uint8_t data_in_endpoint() const;
  kr::EmulatedUsbDescription description(bool with_pipes) const;
  void plug_locked(bool with_pipes);

  kr::EmulatedUsbBackend& bus_;
  Config config_;
  mutable std::mutex mutex_;
  State state_ = State::absent;
  std::shared_ptr<kr::EmulatedUsbDevice> device_;
  // CPU side.
  std::vector<std::uint8_t> ram_;
  bool halted_ = false;
  int listings_left_ = 0;
  int downloads_ = 0;
  std::uint16_t running_did_ = 0;
  std::array<std::uint8_t, 4> firmware_version_{};
  // Firmware side.
  Expect expect_ = Expect::command;
  std::size_t expected_bytes_ = 0;
  Bytes incoming_;
  std::uint8_t write_device_ = 0;
  // The first byte written: both write commands carry it at byte 4.
  std::size_t write_start_ = 0;
  bool write_is_eeprom_ = true;
  std::uint16_t fpga_blocks_ = 0;
  bool fpga_configured_ = false;
  std::uint8_t fpga_version_ = 0;
  std::uint8_t interface_id_ = 0;
  std::map<std::uint32_t, std::uint32_t> memory_window_;
  std::map<std::uint32_t, std::uint32_t> registers_;
  // Per I2C device: the bytes written after each leading run of bytes, and
  // the bytes of the last write, which the next read continues from.
  std::map<std::uint8_t, std::map<Bytes, Bytes>> i2c_;
  std::map<std::uint8_t, Bytes> i2c_pointer_;
  bool spi_selected_ = false;
  std::vector<std::uint32_t> spi_words_;
  std::size_t capture_bytes_ = 0;
  int captures_ = 0;
  bool capture_started_ = false;
  Fault pending_fault_ = Fault::none;
  int fault_command_ = -1;
};
