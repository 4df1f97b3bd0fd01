/*
 * Drives one board over its USB device, from loading the CPU's code to bulk transfers and command
 * sequences. open has to succeed first: it brings the device up, decides between a legacy and a
 * newer board, and downloads CPU code when the device shows no pipes or the host named an image.
 * That decision stays in legacy_ and later selects reset address, load chunk, image limit and
 * transfer style. Command sequences go out through bulk_write and come back through bulk_read,
 * both ending in bulk_transfer; a sequence too long for one packet is cut into several.
 */
#include "krdll/boards/Board_Imp.h"

#include "bulkwire/USB_Device.h"
#include "krdll/api/board_protocol.h"
#include "krdll/api/rsp_def.h"
#include "krdll/boards/Board_Log.h"
#include "krdll/boards/Board_Services.h"
#include "krdll/boards/context/Dll_Context.h"
#include "platform/sys/Clock.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <ios>
#include <vector>

namespace {

constexpr int ep_command = 1;
constexpr int ep_reply = 0;
constexpr int seq_header = 6;

// decltype(auto) passes on exactly what board_log returns, reference or value.
decltype(auto) usb_log() { return board_log(KR_DEBUG_MODULE_USB); }
decltype(auto) gen_log() { return board_log(KR_DEBUG_MODULE_GEN); }

// Waits go through the current kr::Clock, not straight to the system's sleep.
void sleep_ms(int milliseconds) { kr::Clock::current().sleepFor(std::chrono::milliseconds(milliseconds)); }

// One packet of a cut sequence: its items in the caller's bytes and where its
// reply goes.
struct Seq_Packet {
  int first = 0;  // offset of the first item in the tx bytes
  int length = 0; // bytes of items
  int items = 0;
  int reply = 1; // reply bytes, the closing status included
  // Where this packet's reply starts in the caller's rx buffer.
  int reply_offset = 0;
};

} // namespace

// The device may be null: open, the CPU load and the transfers each test for it and fail.
Board_Imp::Board_Imp(Board_Services& services, KrWord user_handle, int hw_index, USB_Device* device)
    : Board(services, user_handle), usb_device_(device), hw_index_(hw_index) {}

Board_Imp::~Board_Imp() = default;

// Needs a non-null device, which open has checked. The ids go into the board's identity, which the
// CPU image look-up reads.
void Board_Imp::copy_identity() {
  Cypress_Eeprom& board = identity();
  board.vid = usb_device_->VID;
  board.pid = usb_device_->PID;
  board.did = usb_device_->bcdDevice;
}

bool Board_Imp::open(const std::string& cpu_image, std::int32_t& device_release, bool& downloaded) {
  downloaded = false;
  if (!usb_device_) {
    gen_log() << "Program CPU.  USB Device not initialized" << '\n';
    return set_error("Device could not be programmed: USB Device not initialized");
  }
  // A first failure may leave the device half open, so it is freed before the one retry.
  if (!usb_device_->Init_Device()) {
    usb_device_->Free_Device();
    if (!usb_device_->Init_Device())
      return set_error("Device could not be opened.");
  }
  copy_identity();

  const std::size_t pipes = usb_device_->EndPoints.size();
  // The mask ignores the low byte and bit 13 of the PID, so 0xD012 and 0xF012 both give 0xD000 and
  // count as not legacy, while 0xD112 gives 0xD100 and does not match. This has to be settled
  // before the download, which takes its addresses and sizes from legacy_; it is not judged again
  // afterwards.
  if (pipes == 2 || (usb_device_->PID & 0xDF00) == 0xD000)
    legacy_ = false;
  gen_log() << "IsLegacyBoard: Set " << (legacy_ ? "TRUE" : "FALSE") << " pipes:" << pipes << " PID:" << std::hex
            << usb_device_->PID << std::dec << '\n';

  // A device without pipes has no code to talk to. An image named by the host is loaded even when
  // the pipes are there.
  if (pipes == 0 || !cpu_image.empty()) {
    gen_log() << "Programming of CPU necessary" << '\n';
    // Counted while the device is still on the bus, so that reopen_after_download can tell when
    // the number is back to this value.
    const int device_count = usb_device_->Enumerate_Devices();
    if (!download_cpu_image(cpu_image))
      return set_error("Code load failed");
    usb_device_->Free_Device();
    // Without this wait the count could still match because the device had not yet left the bus.
    sleep_ms(reset_wait_ms);
    if (!reopen_after_download(device_count))
      return set_error("Open after code load failed");
    // The new code may report other ids than before the download, so the identity is taken again;
    // device_release below is likewise the value after the load.
    copy_identity();
    downloaded = true;
  } else {
    gen_log() << "Programming of CPU NOT necessary" << '\n';
  }
  device_release = static_cast<std::int32_t>(usb_device_->bcdDevice);
  return true;
}

// The device leaves the bus when its CPU starts the new code and comes back
// with its pipes; the USB library's count tells when it is back.
bool Board_Imp::reopen_after_download(int device_count) {
  auto line = gen_log();
  line << "Waiting for board to reset [";
  for (int attempt = 0; attempt < reopen_tries; ++attempt) {
    line << '.';
    if (usb_device_->Enumerate_Devices() == device_count) {
      // Being counted is not enough: the device must also open and show pipes. Otherwise it is
      // freed, so the next attempt starts from a closed device.
      if (usb_device_->Init_Device() && !usb_device_->EndPoints.empty()) {
        line << "]" << '\n';
        return true;
      }
      usb_device_->Free_Device();
    }
    sleep_ms(retry_wait_ms);
  }
  line << "] no return" << '\n';
  return false;
}

// Address of the register that holds the CPU (1 written) or lets it run (0 written). bcdUSB is the
// USB version in BCD, so below 0x200 means older than USB 2.0; with no device the 2.0 value is
// given. cpu_chunk_size and max_cpu_image make the same three-way choice, so a change to one case
// concerns all three.
std::uint32_t Board_Imp::reset_register() const {
  if (!legacy_)
    return 0;
  return usb_device_ && usb_device_->bcdUSB < 0x200 ? 0x7F92 : 0xE600;
}

// Most bytes write_cpu_memory puts in one control transfer.
int Board_Imp::cpu_chunk_size() const {
  if (!legacy_)
    return 1024;
  return usb_device_ && usb_device_->bcdUSB < 0x200 ? 512 : 4096;
}

// Largest image in bytes: 131072 on newer boards, 6976 on legacy boards before USB 2.0 and 16384
// on the other legacy boards.
int Board_Imp::max_cpu_image() const {
  if (!legacy_)
    return 0x20000;
  return usb_device_ && usb_device_->bcdUSB < 0x200 ? 0x1B40 : 0x4000;
}

// Works in a fixed order: find the image, read it, check its size, patch in the identity, halt the
// CPU, write, let it run. Each check that can refuse the image comes before the halt, so a refused
// image leaves the CPU running undisturbed.
bool Board_Imp::download_cpu_image(const std::string& cpu_image) {
  if (!usb_device_) {
    gen_log() << "Download CPU image.  USB Device not initialized" << '\n';
    return set_error("USB Device not initialized");
  }
  const std::uint32_t reset = reset_register();
  std::string path = cpu_image;
  if (path.empty()) {
    // A look-up that throws ends like one that finds nothing, so the caller gets a false result
    // and no exception.
    try {
      path = services().find_cpu_image(identity());
    } catch (const std::exception& error) {
      gen_log() << "CPU image look-up failed: " << error.what() << '\n';
      path.clear();
    }
  }
  if (path.empty()) {
    gen_log() << "CPU image not found" << '\n';
    return set_error("CPU image not found");
  }
  gen_log() << "CPU image file:" << path << '\n';

  // One byte more than the largest image tells an image that does not fit
  // from one that fills the memory exactly; a cut image would start the CPU
  // on half its code.
  const int largest = max_cpu_image();
  std::vector<KrByte> image(cpu_buffer_size + 1, 0);
  // Goes in as the most to read and is used afterwards as the bytes read. With a limit of 16384 it
  // asks for 16385: a full-size image comes back as 16384 and passes, a longer one as 16385 and is
  // refused below.
  KrWord length = static_cast<KrWord>(largest + 1);
  if (const kr::FileResult read = read_file(path, image.data(), length); !read.ok())
    return set_error("CPU image not read: %s", read.reason.c_str());
  if (static_cast<int>(length) > largest) {
    gen_log() << "CPU image larger than " << largest << " bytes: " << path << '\n';
    return set_error("CPU image too large");
  }
  gen_log() << "VID:" << std::hex << usb_device_->VID << " PID:" << usb_device_->PID
            << " DID:" << usb_device_->bcdDevice << std::dec << '\n';

  // The device's current ids are written into the image, low byte first, at 0x0F08 (VID), 0x0F0A
  // (PID) and 0x0F0C (DID). A VID of 0x1234 puts 0x34 at 0x0F08 and 0x12 at 0x0F09.
  if (legacy_) {
    const std::uint32_t identity_words[3] = {usb_device_->VID, usb_device_->PID, usb_device_->bcdDevice};
    for (std::size_t i = 0; i < 3; ++i) {
      image[0x0F08 + 2 * i] = static_cast<KrByte>(identity_words[i] & 0xFF);
      image[0x0F09 + 2 * i] = static_cast<KrByte>((identity_words[i] >> 8) & 0xFF);
    }
  }

  const std::uint8_t halt = 1;
  // The image is written only if the halt went through, since the CPU would otherwise be running
  // from the memory being replaced.
  const bool loaded = write_cpu_memory(reset, &halt, 1) && write_cpu_memory(0, image.data(), static_cast<int>(length));
  image.clear();
  // The CPU runs again whatever happened, so the board never stays halted.
  const std::uint8_t run = 0;
  write_cpu_memory(reset, &run, 1);
  return loaded;
}

// Sends the bytes in chunks and stops at the first one not fully taken, leaving the earlier chunks
// written. With chunks of 4096, 10000 bytes go as 4096, 4096 and 1808.
bool Board_Imp::write_cpu_memory(std::uint32_t start_address, const std::uint8_t* data, int length) {
  if (!usb_device_) {
    gen_log() << "Program CPU.  USB Device not initialized." << '\n';
    return false;
  }
  const int chunk = cpu_chunk_size();
  gen_log() << "Program CPU " << length << " bytes in chunks of " << chunk << '\n';
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(chunk));
  for (int offset = 0; offset < length; offset += chunk) {
    const int n = std::min(chunk, length - offset);
    const std::uint32_t address = start_address + static_cast<std::uint32_t>(offset);
    // Both fields hold 16 bits. A legacy board gets the whole address in value; a newer one gets
    // the upper part in value and the low 16 bits in index, so 0x10400 travels as value 1, index
    // 0x0400.
    const auto value = static_cast<unsigned short>(legacy_ ? address & 0xFFFF : (address >> 16) & 0xFF);
    const auto index = static_cast<unsigned short>(legacy_ ? 0 : address & 0xFFFF);
    std::copy_n(data + offset, n, piece.begin());
    unsigned long moved = 0;
    const bool ok = usb_device_->Control_Transfer(CTL_DIR_HOST_TO_DEVICE, CTL_REQ_VENDOR, CTL_TARGET_DEVICE,
                                                  cpu_load_request, index, value, static_cast<unsigned short>(n),
                                                  piece.data(), static_cast<unsigned long>(n), &moved);
    if (!ok || moved != static_cast<unsigned long>(n)) {
      gen_log() << "Program CPU:ERROR " << n << " asked, " << moved << " written at 0x" << std::hex << address
                << std::dec << '\n';
      return false;
    }
  }
  return true;
}

int Board_Imp::bulk_write(int endpoint, int length, const std::uint8_t* data) {
  if (length < 0 || (length > 0 && !data))
    return -1;
  // bulk_transfer serves both directions and takes a writable pointer, so the caller's const bytes
  // are copied first.
  std::vector<std::uint8_t> copy(data, data + length);
  return bulk_transfer(false, endpoint, length, copy.data());
}

int Board_Imp::bulk_read(int endpoint, int length, std::uint8_t* buffer) {
  if (length < 0 || (length > 0 && !buffer))
    return -1;
  return bulk_transfer(true, endpoint, length, buffer);
}

// Either the full length is moved and returned, or the result is -1; a partial count appears only
// in the log. The endpoint is an index into the device's pipe list, not a USB address, and must be
// a bulk pipe of the right direction.
int Board_Imp::bulk_transfer(bool read, int endpoint, int length, std::uint8_t* data) {
  if (!usb_device_) {
    usb_log() << "Bulk xfer failed: USB Device not initialized" << '\n';
    return -1;
  }
  const auto& pipes = usb_device_->EndPoints;
  if (endpoint < 0 || static_cast<std::size_t>(endpoint) >= pipes.size()) {
    usb_log() << "Endpoint invalid: " << endpoint << " pipes:" << pipes.size() << '\n';
    return -1;
  }
  const EndPoint& pipe = pipes[static_cast<std::size_t>(endpoint)];
  if (pipe.PipeType != EndPoint::Bulk) {
    usb_log() << "Endpoint not bulk: " << endpoint << '\n';
    return -1;
  }
  if (pipe.Direction != (read ? EndPoint::In : EndPoint::Out)) {
    usb_log() << "Endpoint " << endpoint << " does not support " << (read ? "read" : "write") << '\n';
    return -1;
  }
  const char* direction = read ? "read" : "write";
  const auto report = [&](const char* what, long asked, unsigned long moved) {
    usb_log() << what << direction << " index:" << endpoint << " address:0x" << std::hex << int{pipe.PipeId} << std::dec
              << " asked:" << asked << " moved:" << moved << '\n';
    return -1;
  };
  // Endpoint 1, in (0x81) or out (0x01), is served in pieces of at most legacy_piece bytes on
  // legacy boards. A short piece ends the transfer, because the next one would land at the wrong
  // offset. Other pipes take the whole length in one call.
  if (legacy_ && (pipe.PipeId == 0x81 || pipe.PipeId == 0x01)) {
    for (int offset = 0; offset < length; offset += legacy_piece) {
      const auto n = static_cast<unsigned long>(std::min(legacy_piece, length - offset));
      unsigned long moved = 0;
      if (!usb_device_->Bulk_Transfer(pipe.PipeId, read, data + offset, n, &moved))
        return report("Bulk xfer failed (1): ", static_cast<long>(n), moved);
      if (moved != n)
        return report("Bulk xfer short (1): ", static_cast<long>(n), moved);
    }
    return length;
  }
  unsigned long moved = 0;
  if (!usb_device_->Bulk_Transfer(pipe.PipeId, read, data, static_cast<unsigned long>(length), &moved))
    return report("Bulk xfer failed (2): ", length, moved);
  if (moved != static_cast<unsigned long>(length))
    return report("Bulk xfer short (2): ", length, moved);
  return length;
}

// Reads the third pipe, which is data in on legacy boards; a device with only two pipes gives 0.
int Board_Imp::packet_size() {
  if (!usb_device_ || usb_device_->EndPoints.size() < 3)
    return 0;
  return usb_device_->EndPoints[2].MaximumPacketSize;
}

// The items whose sizes the cutting knows; the others travel only in a
// sequence short enough to go unchanged.
bool Board_Imp::item_size(const std::uint8_t* item, int available, Item_Size& size) {
  // The size function may look at no more than the bytes left in the sequence, so a truncated item
  // is refused here.
  kr::Seq_Item_Size found{};
  if (available < 1 || !kr::seq_item_size(item, static_cast<std::size_t>(available), found))
    return false;
  switch (item[ITEM_INDEX_ID]) {
  case ITEM_ID_PORT_FPGA_GET_OPTIONS:
  case ITEM_ID_DCM_ADV:
  case ITEM_ID_DCM_SCAN:
    return false;
  default:
    size = {static_cast<int>(found.tx), static_cast<int>(found.rx)};
    return true;
  }
}

// The caller's rx_length has to include the closing status byte. In a short sequence that byte is
// expected at the very end of rx, so a length that is off reads the wrong byte as status.
bool Board_Imp::execute_cmd_seq(KrWord, KrWord tx_length, const std::uint8_t* tx, KrWord rx_length, std::uint8_t* rx) {
  if (!tx || !rx || rx_length == 0)
    return false;
  if (tx_length <= static_cast<KrWord>(max_seq_packet)) {
    const int tx_count = static_cast<int>(tx_length);
    const int rx_count = static_cast<int>(rx_length);
    if (bulk_write(ep_command, tx_count, tx) != tx_count)
      return false;
    if (bulk_read(ep_reply, rx_count, rx) != rx_count)
      return false;
    return rx[rx_length - 1] == RSP_SUCCESS;
  }
  return execute_long_seq(tx_length, tx, rx_length, rx);
}

// The whole sequence is planned before the first packet goes out: an item
// that cannot be cut, an item running past the end, or replies that would not
// fit the caller's buffer refuse the call with nothing sent to the board.
bool Board_Imp::execute_long_seq(KrWord tx_length, const std::uint8_t* tx, KrWord rx_length, std::uint8_t* rx) {
  if (tx[0] != CMD_ID_SEQ) {
    gen_log() << "Sequence longer than " << max_seq_packet << " bytes is not a sequence command" << '\n';
    return false;
  }
  const int total = static_cast<int>(tx_length);
  // Starts with one empty packet whose items begin after the header; its reply counts 1 for the
  // status byte.
  std::vector<Seq_Packet> packets{{seq_header, 0, 0, 1, 0}};
  for (int at = seq_header; at < total;) {
    Item_Size size;
    if (!item_size(tx + at, total - at, size) || at + size.tx > total) {
      gen_log() << "Sequence item " << int{tx[at]} << " at byte " << at << " cannot be sent in a cut sequence" << '\n';
      return false;
    }
    // An item too big for a packet of its own has to be refused here: opening a new packet below
    // would not help, and the copy would overrun the packet buffer.
    if (seq_header + size.tx > max_seq_packet || 1 + size.rx > max_seq_packet) {
      gen_log() << "Sequence item " << int{tx[at]} << " does not fit one packet" << '\n';
      return false;
    }
    Seq_Packet* current = &packets.back();
    // Items stay whole and in order. If the limit were 64, three items of 20 bytes would split
    // after the second: 6 + 40 = 46 fits, 66 does not.
    if (seq_header + current->length + size.tx > max_seq_packet || current->reply + size.rx > max_seq_packet) {
      // The new reply starts on the previous packet's status byte and overwrites it, so the caller
      // sees one run of data with one status at the end. Two items answering 4 bytes each make a
      // reply of 9 at offset 0; the next starts at 0 + 9 - 1 = 8.
      packets.push_back({at, 0, 0, 1, current->reply_offset + current->reply - 1});
      current = &packets.back();
    }
    current->length += size.tx;
    current->reply += size.rx;
    ++current->items;
    at += size.tx;
  }
  const Seq_Packet& last = packets.back();
  // Offsets only grow, so if the last reply fits, the earlier ones do too.
  if (last.reply_offset + last.reply > static_cast<int>(rx_length)) {
    gen_log() << "Sequence replies need " << last.reply_offset + last.reply << " bytes, buffer holds " << rx_length
              << '\n';
    return false;
  }
  std::uint8_t packet[max_seq_packet];
  for (const Seq_Packet& part : packets) {
    std::copy_n(tx, seq_header, packet);
    std::copy_n(tx + part.first, part.length, packet + seq_header);
    // Each status is checked before its successor's reply overwrites it. A failure stops the rest,
    // but packets already sent have taken effect on the board.
    if (!send_seq_packet(packet, part.items, seq_header + part.length, part.reply, part.reply_offset,
                         static_cast<int>(rx_length), rx))
      return false;
  }
  return true;
}

bool Board_Imp::send_seq_packet(std::uint8_t* packet, int item_count, int packet_length, int reply_length,
                                int reply_offset, int reply_buffer_size, std::uint8_t* reply) {
  // The copied header still describes the whole sequence, so count and payload length are
  // rewritten for this packet. The high length byte is fixed at 0, which holds only while a
  // packet's items stay below 256 bytes; max_seq_packet must respect that.
  packet[CMD_INDEX_SEQ_CMD_CNT] = static_cast<std::uint8_t>(item_count);
  packet[CMD_INDEX_SEQ_PAYLOAD_HI] = 0;
  packet[CMD_INDEX_SEQ_PAYLOAD_LO] = static_cast<std::uint8_t>(packet_length - seq_header);
  if (bulk_write(ep_command, packet_length, packet) != packet_length)
    return false;
  if (reply_length < 1 || reply_offset + reply_length > reply_buffer_size)
    return false;
  if (bulk_read(ep_reply, reply_length, reply + reply_offset) != reply_length)
    return false;
  return reply[reply_offset + reply_length - 1] == RSP_SUCCESS;
}
