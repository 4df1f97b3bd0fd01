/*
 * Simulates a capture board on an emulated USB bus. It is plugged in bare, takes CPU code through
 * control requests, leaves the bus and comes back with bulk pipes after a number of device
 * listings. From then on received() treats each bulk packet as a command or as the data phase of
 * the one before, collects the replies in a list, spoils them if a fault is pending and then
 * queues them. The state is guarded by mutex_: public methods and USB handlers lock it, while the
 * helpers they call rely on the lock being held.
 */
#include "krdll/emulated/Emulated_Capture_Board.h"

#include "krdll/boards/Board_Protocol.h"
#include "krdll/emulated/Emulated_Image.h"
#include "krdll/api/board_protocol.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"
#include "krdll/api/rsp_def.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr std::uint8_t vendor_out = 0x40; // host to device, vendor, device
constexpr std::uint8_t ep_command = 0x01;
constexpr std::uint8_t ep_reply = 0x81;
constexpr std::uint8_t ep_legacy_data_in = 0x82;
constexpr std::uint8_t ep_legacy_data_out = 0x06;
// The longest packet, in bytes, that sequence() accepts.
constexpr int command_buffer = 64;
// The polls a capture that never ends answers before anyone would stop asking.
constexpr int endless_acks = 10000;
// Names a reply that nothing else in this code sends, so it is out of place after whatever command
// it answers.
constexpr std::uint8_t wrong_status = RSP_CAPTURE_TIMEOUT;

// Writes the tag, the characters and a closing 0, and moves at behind them so that calls can
// follow one another. The image must already be large enough.
void put_text(std::vector<std::uint8_t>& image, std::size_t& at, std::uint8_t tag, const std::string& text) {
  image[at++] = tag;
  for (char c : text)
    image[at++] = static_cast<std::uint8_t>(c);
  image[at++] = 0;
}

// Reads an integer with its least significant byte first: the bytes 0x34, 0x12 give 0x1234. The
// count must not exceed 4, the size of the result.
std::uint32_t le(const std::uint8_t* bytes, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i)
    value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return value;
}

} // namespace

Emulated_Capture_Board::Emulated_Capture_Board(kr::EmulatedUsbBackend& bus, Config config)
    : bus_(bus), config_(std::move(config)), ram_(ram_size, 0xFF) {
  if (config_.cpu_eeprom.empty())
    config_.cpu_eeprom = default_cpu_eeprom(config_.vid, config_.pid, config_.bare_did);
  if (config_.dut_eeprom.empty())
    config_.dut_eeprom = default_dut_eeprom();
  // Both images end up exactly 256 bytes long: a shorter one is padded with 0xFF, a longer one is
  // cut. The range checks of reads and writes go by this size.
  config_.cpu_eeprom.resize(256, 0xFF);
  config_.dut_eeprom.resize(256, 0xFF);
}

Emulated_Capture_Board::~Emulated_Capture_Board() = default;

// The CPU EEPROM in the board's tagged layout: the ids, then the board's
// description; the DUT EEPROM names the DUT, its data parameters and FPGA.
std::vector<std::uint8_t> Emulated_Capture_Board::default_cpu_eeprom(std::uint16_t vid, std::uint16_t pid,
                                                                     std::uint16_t did) {
  std::vector<std::uint8_t> image(256, 0);
  image[0] = 0xC0;
  const std::uint16_t ids[3] = {vid, pid, did};
  // The three ids fill bytes 1 to 6, low byte first: a vid of 0x1234 puts 0x34 at 1 and 0x12 at 2.
  for (int i = 0; i < 3; ++i) {
    image[static_cast<std::size_t>(1 + 2 * i)] = static_cast<std::uint8_t>(ids[i]);
    image[static_cast<std::size_t>(2 + 2 * i)] = static_cast<std::uint8_t>(ids[i] >> 8);
  }
  image[10] = 0x10; // 1 MiB of capture memory, most significant byte first from 9
  std::size_t at = 17;
  put_text(image, at, 0, "Emulated capture board");
  // Here at is 41: 17 plus the tag, 22 characters and the closing 0.
  image[at] = 1;
  return image;
}

std::vector<std::uint8_t> Emulated_Capture_Board::default_dut_eeprom() {
  std::vector<std::uint8_t> image(256, 0);
  // put_text moves at along, so the entries lie back to back: they start at 0, 15 and 21, and the
  // last tag lands at 30.
  std::size_t at = 0;
  put_text(image, at, 0, "Simulated DUT");
  put_text(image, at, 7, "15 0");
  put_text(image, at, 8, "emufpga");
  image[at] = 5;
  return image;
}

// The sample depends on nothing but its index and width, so the content of a capture can be
// predicted. With 8 bits, index 0 gives 0x34 (from 0x1234) and index 1 gives 0x6B (from 0xB06B).
std::uint32_t Emulated_Capture_Board::pattern(std::size_t k, int bit_width) {
  // A shift by the full 32 bits is undefined in C++, so that width has its own mask.
  const std::uint32_t mask = bit_width >= 32 ? 0xFFFFFFFFu : (1u << bit_width) - 1;
  return static_cast<std::uint32_t>(k * 0x9E37u + 0x1234u) & mask;
}

kr::EmulatedUsbDescription Emulated_Capture_Board::description(bool with_pipes) const {
  using kr::UsbPipeInfo;
  using kr::UsbPipeType;
  std::vector<UsbPipeInfo> pipes;
  if (with_pipes && config_.legacy)
    pipes = {{UsbPipeType::Bulk, ep_reply, 64, 0},
             {UsbPipeType::Bulk, ep_command, 64, 0},
             {UsbPipeType::Bulk, ep_legacy_data_in, 512, 0},
             {UsbPipeType::Bulk, ep_legacy_data_out, 512, 0}};
  else if (with_pipes)
    pipes = {{UsbPipeType::Bulk, ep_reply, 512, 0}, {UsbPipeType::Bulk, ep_command, 512, 0}};
  // The device release tells the host which state the board is in: the configured one while bare,
  // the one from the loaded image once it runs.
  const std::uint16_t did = with_pipes ? running_did_ : config_.bare_did;
  auto result = kr::EmulatedUsbDescription::make(config_.path, config_.vid, config_.pid, did, std::move(pipes));
  // make() is not given the USB version, so the descriptor bytes are built again with bcd_usb in
  // them.
  result.deviceDescriptor =
      kr::EmulatedUsbDescription::deviceDescriptorBytes(config_.vid, config_.pid, config_.bcd_usb, did);
  return result;
}

// Creates a new device for each appearance on the bus; the caller holds mutex_. A bare device
// takes only CPU load requests, a running one only bulk data. The handlers keep a pointer to this
// board, so it must outlive their use.
void Emulated_Capture_Board::plug_locked(bool with_pipes) {
  auto device = std::make_shared<kr::EmulatedUsbDevice>(description(with_pipes));
  if (with_pipes) {
    const auto handler = [this](std::uint8_t endpoint, const std::vector<std::uint8_t>& data) {
      received(endpoint, data);
    };
    device->onOut(ep_command, handler);
    if (config_.legacy)
      device->onOut(ep_legacy_data_out, handler);
  } else {
    device->onControl(vendor_out, cpu_load_request,
                      [this](const kr::UsbSetupPacket& setup, std::uint8_t* data) { return cpu_write(setup, data); });
  }
  device_ = device;
  state_ = with_pipes ? State::running : State::bare;
  // A data phase cut off by an unplug must not swallow the first command after the return.
  expect_ = Expect::command;
  bus_.plug(device);
}

// Puts the board on the bus bare, whatever state it was in. The CPU memory, EEPROM contents,
// register values and counters are kept from before.
void Emulated_Capture_Board::plug() {
  std::lock_guard lock(mutex_);
  halted_ = false;
  fpga_configured_ = false;
  capture_started_ = false;
  plug_locked(false);
}

// Takes mutex_ itself, so received() calls it only after its own locked block. device_ still
// points to the unplugged device afterwards.
void Emulated_Capture_Board::unplug() {
  std::lock_guard lock(mutex_);
  if (device_)
    device_->unplug();
  state_ = State::absent;
}

void Emulated_Capture_Board::on_listing() {
  std::lock_guard lock(mutex_);
  // A negative count marks a board that stays away for good; only plug() brings it back.
  if (state_ != State::away || listings_left_ < 0)
    return;
  // With 2 listings to go, the first lowers the count to 1 and the second plugs the board in. A
  // count of 0 or 1 brings it back at the next listing.
  if (--listings_left_ <= 0)
    plug_locked(true);
}

// The CPU's memory as vendor request 0xA0 reaches it. On a legacy board the
// Value is the address and the reset register sits above the code; on the
// others the address is Value << 16 | Index and the reset register is
// address 0, so a one-byte write there halts or runs the CPU instead of
// filling memory.
kr::UsbTransferResult Emulated_Capture_Board::cpu_write(const kr::UsbSetupPacket& setup, const std::uint8_t* data) {
  std::unique_lock lock(mutex_);
  if (state_ != State::bare)
    return {0, kr::UsbError::of(EPIPE, "the CPU takes no code while it runs")};
  // On a current board, Value 1 with Index 0x10 addresses 0x10010.
  const std::uint32_t address =
      config_.legacy ? setup.value : static_cast<std::uint32_t>(setup.value) << 16 | setup.index;
  const std::uint32_t reset = config_.legacy ? (config_.bcd_usb < 0x200 ? 0x7F92u : 0xE600u) : 0u;
  if (address == reset && setup.length == 1) {
    // Only the change from halted to running starts the CPU. Writing 0 to a CPU that was not
    // halted does nothing.
    const bool was_halted = halted_;
    halted_ = data[0] != 0;
    if (was_halted && !halted_)
      release_cpu();
    return {1, {}};
  }
  // The length is compared with the room left behind the address, so no sum has to be formed that
  // could wrap.
  if (address > ram_.size() || setup.length > ram_.size() - address)
    return {0, kr::UsbError::of(EPIPE, "write beyond the CPU's memory")};
  std::copy_n(data, setup.length, ram_.begin() + address);
  return {setup.length, {}};
}

// A released CPU starts whatever its memory holds: an image it accepts makes
// it leave the bus and come back running; anything else leaves it bare.
void Emulated_Capture_Board::release_cpu() {
  // Judges the whole memory as it stands, including bytes from earlier downloads, since nothing
  // clears it between two loads.
  Emulated_Image image;
  if (!Emulated_Image::parse(ram_.data(), ram_.size(), image, config_.legacy) ||
      image.magic != Emulated_Image::cpu_magic)
    return;
  // A legacy loader patches the board's own ids into code long enough to hold them.
  if (config_.legacy && image.size() >= Emulated_Image::identity_at + Emulated_Image::identity_size) {
    const std::uint16_t ids[3] = {config_.vid, config_.pid, config_.bare_did};
    // The ids are compared low byte first, and one differing byte is enough to keep the board
    // bare.
    for (std::size_t i = 0; i < 3; ++i)
      if (ram_[Emulated_Image::identity_at + 2 * i] != (ids[i] & 0xFF) ||
          ram_[Emulated_Image::identity_at + 2 * i + 1] != ids[i] >> 8)
        return;
  }
  ++downloads_;
  running_did_ = image.device_release;
  firmware_version_ = image.version;
  // A pending fault that applies to the CPU load is used up here, but only no_return has an
  // effect: the count of -1 keeps on_listing() from bringing the board back.
  const Fault fault = take_fault(cpu_load_request);
  // The device is unplugged directly because the lock is held, and because unplug() would mark the
  // board absent instead of away.
  device_->unplug();
  state_ = State::away;
  listings_left_ = fault == Fault::no_return ? -1 : config_.listings_away;
}

// Hands out a pending fault once and clears it. A negative fault_command_ fits any command; a
// fault meant for another command stays pending.
Emulated_Capture_Board::Fault Emulated_Capture_Board::take_fault(std::uint8_t command) {
  if (pending_fault_ == Fault::none || (fault_command_ >= 0 && fault_command_ != command))
    return Fault::none;
  return std::exchange(pending_fault_, Fault::none);
}

std::uint8_t Emulated_Capture_Board::reply_endpoint() const { return ep_reply; }

// A current board sends data and status bytes through the same pipe, so there the order of the
// replies is all that separates them. A legacy board has a pipe of its own for data.
std::uint8_t Emulated_Capture_Board::data_in_endpoint() const { return config_.legacy ? ep_legacy_data_in : ep_reply; }

void Emulated_Capture_Board::status(std::vector<Reply>& replies, std::uint8_t byte) {
  replies.push_back({reply_endpoint(), {byte}});
}

// Handles one bulk packet in two stages: the board's state changes and the replies are built under
// the lock, then the fault is applied to the local list and the rest is queued without it. Empty
// packets, and packets for a board that is not running, are ignored.
void Emulated_Capture_Board::received(std::uint8_t endpoint, const Bytes& data) {
  std::vector<Reply> replies;
  std::shared_ptr<kr::EmulatedUsbDevice> device;
  Fault fault = Fault::none;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::running || data.empty())
      return;
    // This copy keeps the device alive and makes the replies go to the one that received the
    // packet, even if the board is plugged in anew meanwhile.
    device = device_;
    // A current board gets commands and data on the same endpoint, so only expect_ tells them
    // apart, and a command sent too early counts as data. On a legacy board a packet on the
    // command endpoint ends the data phase.
    const bool is_data =
        expect_ != Expect::command && (config_.legacy ? endpoint == ep_legacy_data_out : endpoint == ep_command);
    if (is_data) {
      data_out(data, replies);
    } else if (endpoint == ep_command) {
      // A new command empties what the board still had to send.
      device->clearIn(ep_reply);
      if (config_.legacy)
        device->clearIn(ep_legacy_data_in);
      expect_ = Expect::command;
      fault = take_fault(data[0]);
      // These two faults replace the command, which then changes nothing. With the others the
      // command runs first, so its effects remain even if the host sees a failure or no answer.
      if (fault != Fault::clock_failure && fault != Fault::endless_ack)
        command(data, replies);
      // A command that fails takes no data phase.
      if (fault != Fault::none && fault != Fault::unplug)
        expect_ = Expect::command;
      if (fault == Fault::clock_failure) {
        status(replies, data[0] == CMD_ID_CAPTURE_START ? RSP_CLOCK_FAILURE : RSP_FAILURE);
      } else if (fault == Fault::endless_ack) {
        for (int i = 0; i < endless_acks; ++i)
          status(replies, RSP_ACKNOWLEDGED);
      }
    }
  }
  switch (fault) {
  case Fault::lost_status:
    replies.clear();
    break;
  case Fault::wrong_status:
  case Fault::failure: {
    // The first status byte, or the closing byte of a longer reply.
    auto single = std::find_if(replies.begin(), replies.end(), [](const Reply& r) { return r.bytes.size() == 1; });
    // An EEPROM read has its opening status byte changed while the data still follows. The DUT
    // check answers with two bytes in one reply, so there the second, its status, is changed.
    Reply* target = single != replies.end() ? &*single : replies.empty() ? nullptr : &replies.back();
    if (target && !target->bytes.empty())
      target->bytes.back() =
          static_cast<std::uint8_t>(fault == Fault::failure ? std::uint8_t{RSP_FAILURE} : wrong_status);
    break;
  }
  case Fault::short_read: {
    // The longest part of the answer stops half-way and nothing follows it.
    auto longest = std::max_element(replies.begin(), replies.end(),
                                    [](const Reply& a, const Reply& b) { return a.bytes.size() < b.bytes.size(); });
    if (longest != replies.end()) {
      // A 256-byte EEPROM read keeps its opening status and 128 bytes, and loses the closing
      // status. A one-byte answer shrinks to nothing and is skipped by the loop below.
      longest->bytes.resize(longest->bytes.size() / 2);
      replies.erase(longest + 1, replies.end());
    }
    break;
  }
  case Fault::unplug:
    unplug();
    // The replies are dropped with the device, though the command has been carried out.
    return;
  default:
    break;
  }
  for (Reply& reply : replies)
    if (!reply.bytes.empty())
      device->queueIn(reply.endpoint, std::move(reply.bytes));
}

// Finds the EEPROM behind a device address, or null. The DUT's one answers only while a DUT is
// attached, so callers have to look it up again for each use.
Emulated_Capture_Board::Bytes* Emulated_Capture_Board::eeprom(std::uint8_t device_address) {
  if (device_address == config_.cpu_eeprom_address)
    return &config_.cpu_eeprom;
  if (device_address == config_.dut_eeprom_address && config_.dut_count > 0)
    return &config_.dut_eeprom;
  return nullptr;
}

// Carries out one command and appends its answers. The packet must not be empty, which received()
// has checked. Commands with a data phase only note what is to come and set expect_; data_out()
// finishes them.
void Emulated_Capture_Board::command(const Bytes& packet, std::vector<Reply>& replies) {
  const std::size_t length = packet.size();
  const auto needs = [&](std::size_t bytes) { return length >= bytes; };
  switch (packet[0]) {
  case CMD_ID_PING:
    status(replies, config_.powered ? RSP_POWER_STATE_ON : RSP_POWER_STATE_OFF);
    return;
  case CMD_ID_FIRMWARE_INFO: {
    Bytes reply(Board_Protocol::firmware_info_size, 0);
    const std::string version = std::to_string(firmware_version_[0]) + "." + std::to_string(firmware_version_[1]) +
                                "." + std::to_string(firmware_version_[2]) + "." + std::to_string(firmware_version_[3]);
    Board_Protocol::encode_firmware_info(reply.data(), reply.size(), version.c_str());
    replies.push_back({reply_endpoint(), std::move(reply)});
    return;
  }
  case CMD_ID_CHECK_DUT:
    replies.push_back({reply_endpoint(), {config_.dut_count, RSP_SUCCESS}});
    return;
  // These are confirmed without any effect. In particular, the FPGA reset leaves the configuration
  // in place.
  case CMD_ID_USB_FIFO_RESET:
  case CMD_ID_EEPROM_SET_ADDR_WIDTH:
  case CMD_ID_EEPROM_ENABLE_DUT_QUERY:
  case CMD_ID_PIN_CONFIG:
  case CMD_ID_FPGA_APPLY_POWER:
  case CMD_ID_FPGA_RESET:
  case CMD_ID_CAPTURE_ENABLE_CLOCK_CHECK:
  case CMD_ID_CHECK_FIRMWARE_ACTIVE:
    status(replies, RSP_SUCCESS);
    return;
  case CMD_ID_EEPROM_READ:
  case CMD_ID_I2C_READ: {
    if (!needs(6))
      return status(replies, RSP_FAILURE);
    const Bytes* image = eeprom(packet[1]);
    // The count has its high byte first: 1, 0 means 256 bytes. Only the I2C read carries a start
    // offset, so 256 bytes from 0 fit the image, while the same count from 1 is refused.
    const std::size_t count = static_cast<std::size_t>(packet[2] << 8 | packet[3]);
    const std::size_t start = packet[0] == CMD_ID_I2C_READ ? packet[5] : 0;
    if (!image || start + count > image->size())
      return status(replies, RSP_FAILURE);
    status(replies, RSP_EEPROM_FOLLOWS);
    replies.push_back({data_in_endpoint(), Bytes(image->begin() + static_cast<std::ptrdiff_t>(start),
                                                 image->begin() + static_cast<std::ptrdiff_t>(start + count))});
    status(replies, RSP_COMPLETE);
    return;
  }
  case CMD_ID_EEPROM_PROGRAM:
  case CMD_ID_I2C_WRITE: {
    if (!needs(5) || !eeprom(packet[1]))
      return status(replies, RSP_FAILURE);
    // Kept for data_out(), which also checks the range once the bytes have arrived. The
    // acknowledgement here says nothing about whether they fit.
    write_device_ = packet[1];
    write_start_ = packet[4];
    write_is_eeprom_ = packet[0] == CMD_ID_EEPROM_PROGRAM;
    expected_bytes_ = static_cast<std::size_t>(packet[2] << 8 | packet[3]);
    incoming_.clear();
    expect_ = Expect::eeprom_data;
    status(replies, RSP_ACKNOWLEDGED);
    return;
  }
  case CMD_ID_FPGA_SET_64_SIZE:
    if (!needs(3))
      return status(replies, RSP_FAILURE);
    // The size in 64-byte blocks, high byte first: 1, 0 announces 256 blocks or 16384 bytes. It
    // has to come before the program command, which fails while it is 0.
    fpga_blocks_ = static_cast<std::uint16_t>(packet[1] << 8 | packet[2]);
    status(replies, RSP_SUCCESS);
    return;
  case CMD_ID_FPGA_PROGRAM:
    if (fpga_blocks_ == 0 || config_.dut_count == 0)
      return status(replies, RSP_FAILURE);
    // The old configuration is gone as soon as programming begins, so a download that fails leaves
    // the FPGA unconfigured.
    fpga_configured_ = false;
    incoming_.clear();
    expect_ = Expect::fpga_data;
    status(replies, RSP_CONTINUE);
    return;
  case CMD_ID_FPGA_CHECK_PROGRAM_DONE:
    status(replies, fpga_configured_ ? RSP_SUCCESS : RSP_FAILURE);
    return;
  case CMD_ID_FPGA_PROGRAMMED:
    // Answers with the bare state, 1 or 0, where the check above answers with a status code.
    replies.push_back({reply_endpoint(), {static_cast<std::uint8_t>(fpga_configured_ ? 1 : 0)}});
    return;
  case CMD_ID_FPGA_GET_INTERFACE_ID:
    if (!fpga_configured_)
      return status(replies, RSP_FAILURE);
    replies.push_back({reply_endpoint(), {interface_id_, RSP_SUCCESS}});
    return;
  case CMD_ID_FPGA_GET_VERSION:
    if (!fpga_configured_)
      return status(replies, RSP_FAILURE);
    replies.push_back({reply_endpoint(), {fpga_version_, RSP_SUCCESS}});
    return;
  case CMD_ID_FPGA_GET_CLOCK_FREQUENCY: {
    Bytes reply(4, 0);
    Board_Protocol::encode_clock_count(reply.data(), fpga_configured_ ? config_.clock_count : 0);
    replies.push_back({reply_endpoint(), std::move(reply)});
    return;
  }
  case CMD_ID_SEQ:
    sequence(packet, replies);
    return;
  case CMD_ID_FAST_SPI:
    if (!needs(3) || length < 3u + packet[1])
      return status(replies, RSP_FAILURE);
    // The reply holds as many zero bytes as packet[1] asks for, with no status behind them. The
    // register window is not involved.
    replies.push_back({reply_endpoint(), Bytes(static_cast<std::size_t>(packet[1]), 0)});
    return;
  case CMD_ID_CAPTURE_INIT: {
    if (!needs(15) || !fpga_configured_)
      return status(replies, RSP_FAILURE);
    const std::size_t word_bytes = packet[CMD_INDEX_CAPTURE_INIT_NUM_BYTES_PER_FPGA_WORD];
    const std::size_t words = le(&packet[CMD_INDEX_CAPTURE_INIT_NUM_WORDS_07_00], 4);
    const std::size_t sets = packet[CMD_INDEX_CAPTURE_INIT_NUM_SETS];
    // 2 bytes per word, 1024 words and 1 set make 2048 bytes. Success is reported for 1 byte up to
    // 2^26 bytes (64 MiB).
    capture_bytes_ = word_bytes * words * sets;
    // A new setup cancels an earlier start, so the start command must be sent again before the
    // data can be fetched.
    capture_started_ = false;
    status(replies, capture_bytes_ > 0 && capture_bytes_ <= (1u << 26) ? RSP_SUCCESS : RSP_FAILURE);
    return;
  }
  case CMD_ID_CAPTURE_START:
    capture_started_ = capture_bytes_ > 0;
    status(replies, capture_started_ ? RSP_SUCCESS : RSP_FAILURE);
    return;
  case CMD_ID_CAPTURE_SEND_DATA:
    capture_data(replies);
    return;
  default:
    status(replies, RSP_FAILURE);
    return;
  }
}

void Emulated_Capture_Board::data_out(const Bytes& data, std::vector<Reply>& replies) {
  // The data may come in several packets. They are gathered here, and nothing is answered until
  // the transfer is complete.
  incoming_.insert(incoming_.end(), data.begin(), data.end());
  if (expect_ == Expect::eeprom_data) {
    if (incoming_.size() < expected_bytes_)
      return;
    expect_ = Expect::command;
    // The DUT may have been removed since the command, so the EEPROM is looked up again. Surplus
    // bytes fail the whole write and leave the image unchanged.
    Bytes* image = eeprom(write_device_);
    const std::size_t start = write_start_;
    if (!image || incoming_.size() != expected_bytes_ || start + expected_bytes_ > image->size())
      return status(replies, RSP_FAILURE);
    std::copy(incoming_.begin(), incoming_.end(), image->begin() + static_cast<std::ptrdiff_t>(start));
    return status(replies, RSP_SUCCESS);
  }
  // The image ends within the last of the announced 64-byte blocks; the
  // sender's pieces are larger than a block, so an earlier piece never does.
  const std::size_t last_block = static_cast<std::size_t>(fpga_blocks_ - 1) * 64;
  if (incoming_.size() <= last_block)
    return;
  expect_ = Expect::command;
  Emulated_Image image;
  const bool accepted = incoming_.size() <= static_cast<std::size_t>(fpga_blocks_) * 64 &&
                        Emulated_Image::parse(incoming_.data(), incoming_.size(), image) &&
                        image.magic == Emulated_Image::fpga_magic;
  if (accepted) {
    fpga_configured_ = true;
    // The first two version numbers of the image become the answers to the version and interface
    // id commands.
    fpga_version_ = image.version[0];
    interface_id_ = image.version[1];
  }
  incoming_.clear();
  status(replies, accepted ? RSP_CONTINUE : RSP_FAILURE);
}

// A sequence runs item by item. The register window: with the SPI slave
// select low, the first SPI write is the register address, a second write
// its new value, and an SPI read returns the value. Memory-mapped items reach
// a second window. An I2C device keeps what was written after each leading
// run of bytes (the register address, of whatever width), and a read answers
// what was written after the bytes the sequence wrote just before it.
void Emulated_Capture_Board::sequence(const Bytes& packet, std::vector<Reply>& replies) {
  if (packet.size() > command_buffer || packet.size() < 6)
    return status(replies, RSP_FAILURE);
  Bytes reply;
  const std::size_t payload = packet[CMD_INDEX_SEQ_PAYLOAD_HI] << 8 | packet[CMD_INDEX_SEQ_PAYLOAD_LO];
  // The length in the header must match what follows its 6 bytes exactly; a 10-byte packet has to
  // announce 4.
  if (payload != packet.size() - 6)
    return status(replies, RSP_FAILURE);
  std::size_t at = 6;
  for (int item = 0; item < packet[CMD_INDEX_SEQ_CMD_CNT]; ++item) {
    kr::Seq_Item_Size size{};
    // An item of unknown size, or one that runs past the packet, fails the sequence. The items
    // before it have already taken effect, and what they read is not sent.
    if (!kr::seq_item_size(&packet[at], packet.size() - at, size) || at + size.tx > packet.size())
      return status(replies, RSP_FAILURE);
    const std::uint8_t* bytes = &packet[at];
    switch (bytes[ITEM_INDEX_ID]) {
    case ITEM_ID_PIN_SET:
      // The low seven bits name the pin and the top bit is its level. Each change of the select
      // line forgets the words so far, so the next write is taken as an address again.
      if ((bytes[1] & 0x7F) == PIN_SPI_SS) {
        spi_selected_ = (bytes[1] & 0x80) == 0;
        spi_words_.clear();
      }
      break;
    case ITEM_ID_SPI_WR:
      if (spi_selected_) {
        spi_words_.push_back(le(bytes + ITEM_INDEX_SPI_WR_DATA, static_cast<int>(std::min(4u, size.tx - 3))));
        // Writing 0x10 and then 0xAB stores 0xAB in register 0x10. Further writes under the same
        // select change no register.
        if (spi_words_.size() == 2)
          registers_[spi_words_[0]] = spi_words_[1];
      }
      break;
    case ITEM_ID_SPI_RD: {
      const std::uint32_t value = spi_selected_ && !spi_words_.empty() ? registers_[spi_words_[0]] : 0;
      // A register has 32 bits, sent low byte first; a longer read is filled up with zeros.
      for (unsigned i = 0; i < size.rx; ++i)
        reply.push_back(i < 4 ? static_cast<std::uint8_t>(value >> (8 * i)) : 0);
      break;
    }
    case ITEM_ID_MM_WR:
      memory_window_[le(bytes + ITEM_INDEX_MM_ADDR_07_00, 4)] = le(bytes + ITEM_INDEX_MM_WR_DATA_07_00, 4);
      break;
    case ITEM_ID_MM_RD: {
      const std::uint32_t value = memory_window_[le(bytes + ITEM_INDEX_MM_ADDR_07_00, 4)];
      for (int i = 0; i < 4; ++i)
        reply.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
      break;
    }
    case ITEM_ID_I2C_WR: {
      const Bytes written(bytes + ITEM_INDEX_I2C_WR_DATA, bytes + size.tx);
      auto& device = i2c_[bytes[ITEM_INDEX_I2C_ADDR]];
      // The width of the register address is not known, so every split is stored. Writing 1, 2, 3
      // files 2, 3 under the address 1, and 3 under the address 1, 2. A single byte stores nothing
      // and only sets the pointer.
      for (std::size_t split = 1; split < written.size(); ++split)
        device[Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(split))] =
            Bytes(written.begin() + static_cast<std::ptrdiff_t>(split), written.end());
      i2c_pointer_[bytes[ITEM_INDEX_I2C_ADDR]] = written;
      break;
    }
    case ITEM_ID_I2C_RD: {
      const auto& device = i2c_[bytes[ITEM_INDEX_I2C_ADDR]];
      // The whole last write serves as the address. If nothing is filed under it, or less than is
      // asked for, the rest reads as zeros.
      const auto found = device.find(i2c_pointer_[bytes[ITEM_INDEX_I2C_ADDR]]);
      for (unsigned i = 0; i < size.rx; ++i)
        reply.push_back(found != device.end() && i < found->second.size() ? found->second[i] : 0);
      break;
    }
    default:
      // Other items do nothing, but the bytes they would read are still sent as zeros, so later
      // results keep their place in the reply.
      reply.insert(reply.end(), size.rx, 0);
      break;
    }
    at += size.tx;
  }
  // Bytes left over after the counted items mean that count and length disagree.
  if (at != packet.size())
    return status(replies, RSP_FAILURE);
  // The status comes last, behind the bytes read by all items, in one reply.
  reply.push_back(RSP_SUCCESS);
  replies.push_back({reply_endpoint(), std::move(reply)});
}

void Emulated_Capture_Board::capture_data(std::vector<Reply>& replies) {
  if (!capture_started_)
    return status(replies, RSP_FAILURE);
  // One start is good for one upload; asking again without a new start fails.
  capture_started_ = false;
  ++captures_;
  for (int i = 0; i < config_.ack_polls; ++i)
    status(replies, RSP_ACKNOWLEDGED);
  status(replies, RSP_SAMPLES_FOLLOW);
  Bytes data(capture_bytes_, 0);
  const std::size_t per_word = config_.lsb_positions.size();
  const std::size_t word_bytes = static_cast<std::size_t>(config_.bytes_per_word);
  // The word size comes from the configuration, not from the setup command, which only fixes the
  // total. A size of 0 gives no words and leaves the data all zero.
  const std::size_t words = word_bytes ? capture_bytes_ / word_bytes : 0;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t word = 0;
    // With positions 0 and 16 and 16-bit samples, the first word joins 0x1234 and 0xB06B to
    // 0xB06B1234, stored as 34 12 6B B0.
    for (std::size_t s = 0; s < per_word; ++s)
      word |= static_cast<std::uint64_t>(pattern(w * per_word + s, config_.bit_width)) << config_.lsb_positions[s];
    // A word is built in 64 bits, so bytes beyond the eighth stay zero.
    for (std::size_t b = 0; b < word_bytes && b < 8; ++b)
      data[w * word_bytes + b] = static_cast<std::uint8_t>(word >> (8 * b));
  }
  replies.push_back({data_in_endpoint(), std::move(data)});
  status(replies, RSP_UPLOAD_DONE);
}

void Emulated_Capture_Board::set_dut_count(std::uint8_t count) {
  std::lock_guard lock(mutex_);
  config_.dut_count = count;
  // Taking the DUT away loses the FPGA configuration, and attaching it again does not bring it
  // back.
  if (count == 0)
    fpga_configured_ = false;
}

// Shows only in the answer to a ping; other commands work regardless of the power state.
void Emulated_Capture_Board::set_powered(bool powered) {
  std::lock_guard lock(mutex_);
  config_.powered = powered;
}

// Replaces a fault that is still pending. A negative command lets the fault strike at the next
// command of any kind, a CPU load included.
void Emulated_Capture_Board::inject(Fault fault, int command) {
  std::lock_guard lock(mutex_);
  pending_fault_ = fault;
  fault_command_ = command;
}

bool Emulated_Capture_Board::running() const {
  std::lock_guard lock(mutex_);
  return state_ == State::running;
}

// False while the board is away after a download, as well as when it is unplugged.
bool Emulated_Capture_Board::present() const {
  std::lock_guard lock(mutex_);
  return state_ == State::running || state_ == State::bare;
}

bool Emulated_Capture_Board::cpu_halted() const {
  std::lock_guard lock(mutex_);
  return halted_;
}

// Counts the CPU images the board accepted; refused ones leave the number alone.
int Emulated_Capture_Board::downloads() const {
  std::lock_guard lock(mutex_);
  return downloads_;
}

bool Emulated_Capture_Board::fpga_configured() const {
  std::lock_guard lock(mutex_);
  return fpga_configured_;
}

std::uint32_t Emulated_Capture_Board::register_value(std::uint32_t address) const {
  std::lock_guard lock(mutex_);
  // Looked up with find, so that asking for a register never written gives 0 without creating it.
  const auto found = registers_.find(address);
  return found == registers_.end() ? 0 : found->second;
}

int Emulated_Capture_Board::captures() const {
  std::lock_guard lock(mutex_);
  return captures_;
}

// Each plug-in makes a new device, so a pointer obtained earlier may stand for one that has left
// the bus.
std::shared_ptr<kr::EmulatedUsbDevice> Emulated_Capture_Board::device() const {
  std::lock_guard lock(mutex_);
  return device_;
}
