/*
 * Drives one capture board over USB bulk transfers: brings it up, reads and writes its EEPROMs,
 * loads the FPGA and runs the board and DUT descriptions. An operation on the board sends a packet
 * built by Board_Protocol and then reads the status or reply, which must be taken before the next
 * packet goes out. init fills the CPU EEPROM record, dut_enum or force_dut the DUT record, and
 * load_fpga uses both to find an image and then loads the DUT script. A description is either a
 * C++ script run by the script host or an XML model held in root_, and xml_mode_ tells which of
 * the two answers a call. Capture, debug and information calls go to helper objects built for the
 * one call. set_error keeps the text of a failure in last_error_ and supplies the false result.
 */
#include "krdll/boards/Board.h"

#include "krdll/api/cmd_def.h"
#include "krdll/api/rsp_def.h"
#include "krdll/boards/Board_Callbacks.h"
#include "krdll/boards/Board_Log.h"
#include "krdll/boards/Board_Names.h"
#include "krdll/boards/Board_Protocol.h"
#include "krdll/boards/Board_Script_Host.h"
#include "krdll/boards/Board_Services.h"
#include "krdll/boards/capture/Capture_Pipeline.h"
#include "krdll/boards/capture/Clock_Measurement.h"
#include "krdll/boards/capture/Debug_Access.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/boards/eeprom/Cypress_Eeprom_Parser.h"
#include "krdll/boards/eeprom/Dut_Eeprom_File.h"
#include "krdll/boards/eeprom/Dut_Eeprom_Parser.h"
#include "krdll/boards/eeprom/Dut_Info_Reader.h"
#include "krdll/description/board/Board_Property.h"
#include "krdll/description/board/Dut_Property.h"
#include "krdll/description/board/Dut_Unknown.h"
#include "krdll/description/board/Fpga_Property.h"
#include "krdll/description/board/Ipmi_Fru_Parser.h"
#include "krdll/description/gui/Gui.h"
#include "krdll/description/gui/Tab.h"
#include "krdll/description/gui/Tabs.h"
#include "krdll/log/Debug_Log_Dumps.h"
#include "krdll/log/Raw_Enum.h"
#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// Packets go out on 1, status bytes and short replies come back on 0. Bulk contents such as EEPROM
// or FPGA data use data_in_endpoint() and data_out_endpoint() instead.
constexpr int ep_command = 1;
constexpr int ep_reply = 0;

// Cuts the text to size - 1 characters and always ends it with a zero, so a fixed-size record
// field stays a valid string. The text goes through "%s", so a percent sign in a name is copied
// and not read as a format.
void copy_text(char* target, std::size_t size, const std::string& text) {
  std::snprintf(target, size, "%s", text.c_str());
}

// A file refused for not being a regular one says so; a missing one keeps
// the short text.
std::string read_failure(const char* text, const kr::FileResult& result) {
  return result.error == EINVAL ? std::string(text) + ": " + result.reason : std::string(text);
}

} // namespace

// The services are held by reference and must outlive the board. The FRU request is wired to this
// object's own members here, so a Board that was copied or moved would carry pointers into the old
// object.
Board::Board(Board_Services& services, KrWord user_handle) : services_(services), board_index_(user_handle) {
  restore_fru_request();
}

Board::~Board() = default;

// Clearing comes first and the pointers second, because emptying fru_request_ also wipes them.
// Besides the constructor, parse_fru_dut_eeprom calls this before a parse and again after a failed
// one.
void Board::restore_fru_request() {
  fru_request_ = {};
  dc_output_ = {};
  fmc_eeprom_ = {};
  fru_request_.num_dc_output_allocated = static_cast<KrWord>(dc_output_.size());
  fru_request_.dc_output_allocated = dc_output_.data();
  fru_request_.ipmi_eeprom = &fmc_eeprom_.ipmi;
}

// The result is always false, so a caller can write "return set_error(...)" or "condition ||
// set_error(...)"; callers that return a code add it after a comma. A later call overwrites the
// text, so the outermost message remains while the earlier ones are found in the log. last_error_
// itself must not be an argument, since vsnprintf may not read from the buffer it writes.
bool Board::set_error(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(last_error_, sizeof last_error_, format, arguments);
  va_end(arguments);
  board_log(KR_DEBUG_MODULE_GEN) << last_error_ << '\n';
  return false;
}

// A short write counts as a failure, just like no write at all.
bool Board::send(const std::uint8_t* packet, int length) { return bulk_write(ep_command, length, packet) == length; }

// A failed transfer and a board that answers RSP_FAILURE give the same value, so callers need one
// comparison. Where the two must be told apart, as in write_exchange, the byte is read directly.
int Board::read_status() {
  std::uint8_t status = RSP_FAILURE;
  if (bulk_read(ep_reply, 1, &status) != 1)
    return RSP_FAILURE;
  return status;
}

// The order matters: the address widths are sent before the first EEPROM read, the EEPROM record
// is parsed before the board script is searched by it, and the script is loaded before it can
// configure pins. A failed step ends the sequence and leaves the earlier ones in effect.
bool Board::init(const std::string& cpu_image, std::int32_t& device_release, KrVersionNumber& firmware_version,
                 std::int32_t& first_ping) {
  if (!cypress_eeprom_)
    cypress_eeprom_ = std::make_unique<Cypress_Eeprom>();
  *cypress_eeprom_ = {};
  bool downloaded = false;
  if (!open(cpu_image, device_release, downloaded)) {
    // A null record is what the other methods test to report that the board has not been
    // enumerated, so it must not survive a failed open.
    cypress_eeprom_.reset();
    return false;
  }
  const auto ping = Board_Protocol::command(CMD_ID_PING);
  if (!send(ping.data(), ping.length))
    return set_error("Firmware not responding");
  // Any status other than RSP_FAILURE counts as a live firmware, and the caller gets the raw value
  // to judge for itself.
  first_ping = read_status();
  if (first_ping == RSP_FAILURE)
    return set_error("Firmware did not respond to ping");

  // The property is looked up before load_cypress_eeprom parses the full record, and the same
  // pointer still supplies the DUT EEPROM address for the query setting below, so it has to stay
  // valid until then.
  const Board_Property* property = services_.board_property(*cypress_eeprom_);
  const auto cpu_width =
      Board_Protocol::eeprom_set_addr_width(property->cyp_eeprom_dev_addr(), property->cyp_eeprom_addr_width());
  if (!send(cpu_width.data(), cpu_width.length) || read_status() != RSP_SUCCESS)
    return set_error("Firmware did not process EEPROM configuration for the CPU EEPROM");
  const auto dut_width =
      Board_Protocol::eeprom_set_addr_width(property->dut_eeprom_dev_addr(), property->dut_eeprom_addr_width());
  if (!send(dut_width.data(), dut_width.length) || read_status() != RSP_SUCCESS)
    return set_error("Firmware did not process EEPROM configuration for the DUT EEPROM");
  if (!load_cypress_eeprom())
    return set_error("Failure reading CPU eeprom");

  if (!init_parser())
    return set_error("Parser could not be started.");
  if (!load_board_script_file())
    return set_error("Board specific configuration file load was not successful.");
  // Pins are set up only when open has just downloaded the firmware; a board that was already
  // running it keeps its pins as they are.
  if (downloaded && !configure_lines())
    return false;

  // A file name in the record means the DUT's identity comes from that file, so the firmware's own
  // query is switched off. read_dut_eeprom makes the same test to choose its source.
  const bool query = cypress_eeprom_->dut_eeprom_file[0] == '\0';
  const auto enable = Board_Protocol::eeprom_enable_dut_query(query, property->dut_eeprom_dev_addr());
  board_log(KR_DEBUG_MODULE_GEN) << "DUT EEPROM query is " << (query ? "enabled" : "disabled") << '\n';
  if (!send(enable.data(), enable.length) || read_status() != RSP_SUCCESS)
    return set_error("Firmware did not process DUT EEPROM query configuration");

  if (!get_firmware_version(firmware_version))
    return set_error("Could not get firmware version");
  board_log(KR_DEBUG_MODULE_GEN) << "Firmware version:" << firmware_version << '\n';
  return true;
}

// Depends on load_board_script_file having run, since that call settles xml_mode_ and loads the
// script or model that does the work here.
bool Board::configure_lines() {
  board_log(KR_DEBUG_MODULE_GEN) << "Configure CPU pins." << '\n';
  if (!xml_mode_)
    return services_.scripts().execute_board_initialization(board_index_) == INTERFACE_RET_OK ||
           set_error("script failure");
  return root_->configure_pins() || set_error("Configure lines failed");
}

bool Board::get_firmware_version(KrVersionNumber& version) {
  version = {};
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly");
  const auto info = Board_Protocol::command(CMD_ID_FIRMWARE_INFO);
  if (!send(info.data(), info.length))
    return set_error("Board did not accept register read command");
  // The number of bytes received is not checked. Zeroing the buffer first keeps bytes of an
  // earlier reply from being decoded, and decode_firmware_info alone decides whether the reply is
  // good.
  firmware_info_.fill(0);
  bulk_read(ep_reply, static_cast<int>(firmware_info_.size()), firmware_info_.data());
  if (!Board_Protocol::decode_firmware_info(firmware_info_.data(), firmware_info_.size(), version))
    return set_error("Version command failed");
  return true;
}

// Needs a record from init already, because the EEPROM's own address is found through the board
// property. The parse then writes into that same record.
bool Board::load_cypress_eeprom() {
  if (!cypress_eeprom_)
    return set_error("Cannot read from an unsupported board.");
  std::uint8_t image[eeprom_size] = {};
  const int address = services_.board_property(*cypress_eeprom_)->cyp_eeprom_dev_addr();
  if (!eeprom_read(address, image, static_cast<int>(eeprom_size), 0))
    return set_error("Failure reading CPU eeprom");
  Cypress_Eeprom& record = *cypress_eeprom_;
  Cypress_Eeprom_Parser::parse(image, eeprom_size, record);
  // One missing part name is enough to hand both fields to the lookup, which works from the rest
  // of the record.
  if (record.cpu_part[0] == '\0' || record.fpga_part[0] == '\0')
    services_.board_cpu_fpga_names(record, record.cpu_part, record.fpga_part);
  Dut_Info_Reader::dump_cpu_eeprom(record);
  return true;
}

// Splits a transfer into pieces, the last one as short as needed: a length of two and a half
// pieces takes three reads, the third of half a piece. A short piece fails the whole read and
// leaves the earlier pieces in the buffer. A length of zero reads nothing and succeeds.
bool Board::read_pieces(int endpoint, std::uint8_t* buffer, int length) {
  for (int at = 0; at < length; at += Board_Protocol::eeprom_piece_size) {
    const int piece = std::min(Board_Protocol::eeprom_piece_size, length - at);
    if (bulk_read(endpoint, piece, buffer + at) != piece)
      return false;
  }
  return true;
}

// The packets carry a 16-bit length: a longer transfer cannot be asked for.
bool Board::length_fits(int length) {
  // Zero and 65535 pass; 65536 and negative values are refused before anything is sent to the
  // board.
  return (length >= 0 && length <= 0xFFFF) || set_error("Transfer length %d out of range", length);
}

// The exchange has four parts: the command, RSP_EEPROM_FOLLOWS as the go-ahead, the data on the
// data endpoint, and RSP_COMPLETE at the end. The buffer must hold length bytes, and after a
// failure it may be partly filled. The last argument has no effect.
bool Board::eeprom_read(int device_address, std::uint8_t* buffer, int length, int) {
  if (!length_fits(length))
    return false;
  const auto packet = Board_Protocol::eeprom_read(device_address, length);
  if (!send(packet.data(), packet.length) || read_status() != RSP_EEPROM_FOLLOWS)
    return set_error("Legacy Board: No response from EEPROM at addr:%d", device_address);
  if (!read_pieces(data_in_endpoint(), buffer, length))
    return set_error("Legacy Board: Can't read EEPROM at addr:%d", device_address);
  // The closing status has to be fetched even though the data is complete. Left unread, it would
  // be taken for the answer to the next command.
  if (read_status() != RSP_COMPLETE)
    return set_error("Legacy Board: Did not end EEPROM read properly at addr:%d", device_address);
  return true;
}

// Runs the same exchange as eeprom_read, down to the RSP_EEPROM_FOLLOWS go-ahead, but the packet
// also carries the address inside the device at which reading starts.
bool Board::i2c_device_read(int device_address, std::uint8_t* buffer, int length, int data_address) {
  if (!length_fits(length))
    return false;
  const auto packet = Board_Protocol::i2c_read(device_address, length, data_address);
  if (!send(packet.data(), packet.length) || read_status() != RSP_EEPROM_FOLLOWS)
    return set_error("No response from I2C DEVICE at addr:%d", device_address);
  if (!read_pieces(data_in_endpoint(), buffer, length))
    return set_error("Can't read I2C DEVICE at addr:%d", device_address);
  if (read_status() != RSP_COMPLETE)
    return set_error("Did not end I2C DEVICE read properly at addr:%d", device_address);
  return true;
}

// The exchange of an EEPROM or I2C write, with the texts of its device kind.
struct Board::Write_Texts {
  // The texts stand in the order of the steps in write_exchange: command not sent, no answer,
  // answer other than an acknowledge, data not sent, no final status, final status not a success.
  // The two tables below fill them by position, so a new field must go into both at the same
  // place.
  const char* refused;
  const char* silent;
  const char* no_ack;
  const char* data;
  const char* no_status;
  const char* failed;
};

namespace {

constexpr Board::Write_Texts eeprom_texts = {"Device did not accept the EEPROM write command",
                                             "Board did not respond to the EEPROM write command",
                                             "Board did not ack the EEPROM write command",
                                             "Could not write contents of EEPROM out to device",
                                             "Board did not return a proper status from EEPROM write",
                                             "EEPROM write failed"};
constexpr Board::Write_Texts i2c_texts = {"Device did not accept the I2C DEVICE write command",
                                          "Board did not respond to the I2C DEVICE write command",
                                          "Board did not ack the I2C DEVICE write command",
                                          "Could not write contents of I2C DEVICE out to device",
                                          "Board did not return a proper status from I2C DEVICE write",
                                          "I2C DEVICE write failed"};

} // namespace

// Both writes share one exchange: command, acknowledge, data, final status.
bool Board::write_exchange(const std::uint8_t* packet, int packet_length, const std::uint8_t* data, int length,
                           const Write_Texts& texts) {
  // The caller has already built the packet with this length, but nothing has been sent yet, so a
  // refusal here leaves the board untouched.
  if (!length_fits(length))
    return false;
  std::uint8_t status = RSP_FAILURE;
  if (!send(packet, packet_length))
    return set_error("%s", texts.refused);
  // Read directly and not through read_status, so that a silent board and one that answers without
  // an acknowledge get different texts.
  if (bulk_read(ep_reply, 1, &status) != 1)
    return set_error("%s", texts.silent);
  // The data must wait for the acknowledge; any other answer stops the exchange before the first
  // data byte.
  if (status != RSP_ACKNOWLEDGED)
    return set_error("%s", texts.no_ack);
  // The data goes out in a single transfer, unlike the reads, which are split into pieces.
  if (bulk_write(data_out_endpoint(), length, data) != length)
    return set_error("%s", texts.data);
  if (bulk_read(ep_reply, 1, &status) != 1)
    return set_error("%s", texts.no_status);
  if (status != RSP_SUCCESS)
    return set_error("%s", texts.failed);
  return true;
}

// The last argument has no effect; the length check is left to write_exchange.
bool Board::eeprom_write(int device_address, const std::uint8_t* data, int length, int) {
  const auto packet = Board_Protocol::eeprom_program(device_address, length);
  return write_exchange(packet.data(), packet.length, data, length, eeprom_texts);
}

bool Board::i2c_device_write(int device_address, const std::uint8_t* data, int length, int address_width,
                             int data_address) {
  const auto packet = Board_Protocol::i2c_write(device_address, length, address_width, data_address);
  return write_exchange(packet.data(), packet.length, data, length, i2c_texts);
}

// Hands out raw bytes and leaves the parsed record in cypress_eeprom_ as it is.
bool Board::read_cypress_eeprom(KrByte* buffer, KrWord length) {
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly");
  const int address = services_.board_property(*cypress_eeprom_)->cyp_eeprom_dev_addr();
  return eeprom_read(address, buffer, static_cast<int>(length), 0);
}

// Changes the device but not the parsed record, so the board goes on working with the old values
// until load_cypress_eeprom runs again.
bool Board::write_cypress_eeprom(KrByte* data, KrWord length) {
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly");
  const int address = services_.board_property(*cypress_eeprom_)->cyp_eeprom_dev_addr();
  return eeprom_write(address, data, static_cast<int>(length), 0);
}

bool Board::read_i2c_device(KrWord, KrWord device_address, KrWord data_address, KrByte* buffer, KrWord count,
                            KrWord data_width) {
  // count is in data items, the transfer in bytes: 10 items of width 16 make 20 bytes, while 10
  // items of any other width make 10. For width 16 the 16-bit length limit therefore allows 32767
  // items, since 32768 would need 65536 bytes.
  const int bytes = static_cast<int>(data_width == 16 ? count * 2 : count);
  return i2c_device_read(static_cast<int>(device_address), buffer, bytes, static_cast<int>(data_address));
}

bool Board::write_i2c_device(KrWord, KrWord device_address, KrWord data_address, KrByte* data, KrWord count,
                             KrWord address_width, KrWord data_width) {
  // Uses the same conversion to bytes as the read. The write packet also states the address width,
  // which the read does not send.
  const int bytes = static_cast<int>(data_width == 16 ? count * 2 : count);
  return i2c_device_write(static_cast<int>(device_address), data, bytes, static_cast<int>(address_width),
                          static_cast<int>(data_address));
}

// An XML model has no hook to call, so that mode reports success at once.
bool Board::poll_hook() {
  if (xml_mode_)
    return true;
  return services_.scripts().poll_hook(board_index_) == INTERFACE_RET_OK;
}

// Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
// The other fields of the capture state are left alone.
void Board::release_capture_buffers() {
  for (Dut_Capture_State& state : capture_state_)
    std::vector<std::int32_t>().swap(state.unpacked);
}

// In XML mode no script has to be ended, so the call succeeds without doing anything.
bool Board::close() {
  if (xml_mode_)
    return true;
  return services_.scripts().end_board(board_index_) == INTERFACE_RET_OK || set_error("script failure");
}

// Applies the same test as the ping in init: any answer but RSP_FAILURE shows that the firmware is
// alive.
bool Board::check_firmware_active() {
  const auto ping = Board_Protocol::command(CMD_ID_PING);
  if (send(ping.data(), ping.length) && read_status() != RSP_FAILURE)
    return true;
  return set_error("Board did not respond after query.");
}

// The DUT EEPROM image file, when the capture board names one. A name the
// board's EEPROM gave must be a plain name; a host's may be a full path.
namespace {

bool dut_image_file(Board_Services& services, const Cypress_Eeprom& board, bool from_host, std::string& path) {
  const std::string name = board.dut_eeprom_file;
  // An absolute name taken from the board's EEPROM does not get this shortcut and goes on to the
  // plain-name test. When the name is refused, path is left unchanged.
  if (from_host && Board_Names::is_absolute(name)) {
    path = name;
    return true;
  }
  if (!Board_Names::is_plain(name))
    return false;
  path = services.eeprom_image_path(name);
  return true;
}

} // namespace

bool Board::read_default_dut_id(std::uint8_t* buffer, int length) {
  // The count goes in by reference as the room in the buffer, and send_fpga_image relies on it
  // coming back as the number of bytes read. Here it is not looked at, so a file shorter than
  // length also counts as read.
  KrWord read = static_cast<KrWord>(length);
  return read_file(services_.image_directory() + "/default_dut_id/dut_id.bin", buffer, read).ok();
}

// Returns 0 with data in the buffer, 1 when the board is not enumerated or no source gave data,
// and 2 when a named image file was refused or could not be read. dut_enum treats 1 and 2
// differently. A named file has no fallback; without one the override file, the EEPROM and the
// default id file are tried in that order.
int Board::read_dut_eeprom(KrWord, KrByte* buffer, KrWord word_length) {
  const int length = static_cast<int>(word_length);
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly"), 1;
  KrWord read = static_cast<KrWord>(length);
  if (cypress_eeprom_->dut_eeprom_file[0] != '\0') {
    std::string path;
    if (!dut_image_file(services_, *cypress_eeprom_, host_eeprom_file_, path))
      return set_error("DUT EEPROM file name not allowed: %s", cypress_eeprom_->dut_eeprom_file), 2;
    if (const kr::FileResult result = read_file(path, buffer, read); !result.ok())
      return set_error("%s", read_failure("Can't open DUT EEPROM file", result).c_str()), 2;
    return 0;
  }
  // A readable override file hides the real EEPROM: the board is not asked at all.
  if (read_file(services_.image_directory() + "/override_dut_id/override_dut_id.bin", buffer, read).ok())
    return 0;
  const int address = services_.board_property(*cypress_eeprom_)->dut_eeprom_dev_addr();
  if (eeprom_read(address, buffer, length, 0))
    return 0;
  // Recorded before the default file is tried, so last_error_ can hold this text even though the
  // call returns 0.
  set_error("Could not read EEPROM");
  return read_default_dut_id(buffer, length) ? 0 : 1;
}

// Writes to the named image file if there is one and otherwise to the device. The override and
// default files are not written, so while an override file exists, read_dut_eeprom keeps returning
// its contents after a write to the device.
bool Board::write_dut_eeprom(KrWord, KrByte* data, KrWord word_length) {
  const int length = static_cast<int>(word_length);
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly");
  if (cypress_eeprom_->dut_eeprom_file[0] == '\0') {
    const int address = services_.board_property(*cypress_eeprom_)->dut_eeprom_dev_addr();
    return eeprom_write(address, data, length, 0) || set_error("Could not write EEPROM");
  }
  std::string path;
  if (!dut_image_file(services_, *cypress_eeprom_, host_eeprom_file_, path))
    return set_error("DUT EEPROM file name not allowed: %s", cypress_eeprom_->dut_eeprom_file);
  // The result is the failure text itself, and an empty one means success. It is passed on through
  // "%s" because it may contain characters that a format would interpret.
  const std::string failure = Dut_Eeprom_File::write(path, data, length, std::time(nullptr));
  return failure.empty() || set_error("%s", failure.c_str());
}

// Switches the DUT's identity to an image file chosen by the host. The file is read into a local
// buffer first, so one that cannot be read leaves the DUT record, the stored name and the host
// flag as they were.
bool Board::load_dut_eeprom_image(KrWord, const std::string& name) {
  if (name.empty())
    return set_error("Invalid filename");
  // The longest name accepted has 127 characters, which with the ending zero makes 128 bytes.
  if (name.size() >= 128)
    return set_error("Filename too long");
  // The record is created by dut_enum or force_dut, so one of them must have run before.
  if (!dut_eeprom_)
    return set_error("Internal error.  No eeprom");
  std::string path;
  if (Board_Names::is_absolute(name))
    path = name;
  else if (Board_Names::is_plain(name))
    path = services_.eeprom_image_path(name);
  else
    return set_error("DUT EEPROM file name not allowed: %s", name.c_str());
  std::uint8_t image[eeprom_size] = {};
  KrWord read = eeprom_size;
  if (const kr::FileResult result = read_file(path, image, read); !result.ok())
    return set_error("%s", read_failure("Can't open DUT EEPROM file", result).c_str());
  if (!parse_dut_eeprom(image))
    return set_error("Internal error.  EEPROM buffer invalid");
  copy_text(cypress_eeprom_->dut_eeprom_file, sizeof cypress_eeprom_->dut_eeprom_file, name);
  // Marks the stored name as the host's, which lets dut_image_file accept a full path when
  // read_dut_eeprom or write_dut_eeprom uses it later.
  host_eeprom_file_ = true;
  // The event goes out last, so a callback that reads the DUT EEPROM already gets the new file.
  Kr_Dll_Event_Param event{};
  event.id = KR_DLL_EVENT_DUT_EEPROM_RELOADED;
  KrWord reply = 0;
  services_.invoke_event_callback(&event, &reply);
  return true;
}

// Returns 0 on success, 1 on failure and 2 when the DUTs exist but cannot be identified. names is
// pointed at a table inside this board, so the caller must not free it.
int Board::dut_enum(KrWord reported_count, KrWord& count, char**& names) {
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly"), 1;
  count = 0;
  names = dut_names_;
  std::uint8_t image[eeprom_size] = {};
  const int read = read_dut_eeprom(0, image, static_cast<int>(eeprom_size));
  // No source gave any data. With a reported count of 0 that simply means no DUT and the result is
  // 0; with a reported count of 1 the DUT is there but has no identity, so count becomes 1, the
  // name "Unnamed DUT" and the result 2.
  if (read == 1) {
    if (reported_count == 0) {
      board_log(KR_DEBUG_MODULE_GEN) << "No DUTs detected" << '\n';
      return 0;
    }
    count = reported_count;
    copy_text(dut_name_, sizeof dut_name_, "Unnamed DUT");
    board_log(KR_DEBUG_MODULE_GEN) << "Unnamed DUTs allowed.  Returning one unnamed DUT." << '\n';
    return 2;
  }
  // A named file that cannot be used is an error and is not turned into an unnamed DUT. This text
  // replaces the more exact one from read_dut_eeprom, which stays in the log.
  if (read == 2)
    return set_error("DUT EEPROM image file not found"), 1;
  count = reported_count;
  if (!dut_eeprom_)
    dut_eeprom_ = std::make_unique<Dut_Eeprom>();
  *dut_eeprom_ = {};
  if (!parse_dut_eeprom(image)) {
    set_error("Could not process EEPROM data");
    // Data that cannot be parsed is replaced by the default id file, read into a buffer of its
    // own. If that file cannot be parsed either, the enumeration fails.
    std::uint8_t fallback[eeprom_size] = {};
    if (read_default_dut_id(fallback, static_cast<int>(eeprom_size)) && !parse_dut_eeprom(fallback))
      return set_error("Could not process EEPROM data in default dut id file"), 1;
  }
  copy_text(dut_name_, sizeof dut_name_, dut_eeprom_->dut_name);
  board_log(KR_DEBUG_MODULE_GEN) << "Detected number of duts:" << count << '\n';
  // With an FPGA the DUT script waits for load_fpga. A board without one gets no such call, so the
  // script is loaded and booted here, for DUT 0.
  if (!fpga_exists())
    return load_dut(0, true) ? 0 : 1;
  return 0;
}

// Empties the record before parsing, so fields from an earlier DUT do not show through. A caller
// that sees false is left with a record that no longer describes the old DUT.
bool Board::parse_dut_eeprom(const std::uint8_t* image) {
  if (!dut_eeprom_)
    return false;
  *dut_eeprom_ = {};
  // Set ahead of the parse as a default. The FRU path fills in names only, so on those boards this
  // value stands.
  copy_text(dut_eeprom_->data_params, sizeof dut_eeprom_->data_params, "7 0");
  // This path always succeeds: an FRU image that cannot be parsed gives the name ERROR_UNKNOWN_DUT
  // instead of a failure, so dut_enum does not turn to the default id file for such boards.
  if (services_.board_property(*cypress_eeprom_)->fmc_eeprom()) {
    parse_fru_dut_eeprom(image);
    Dut_Info_Reader::dump_dut_eeprom(*dut_eeprom_);
    return true;
  }
  if (!Dut_Eeprom_Parser::parse(image, eeprom_size, *dut_eeprom_))
    return false;
  Dut_Info_Reader::dump_dut_eeprom(*dut_eeprom_);
  return true;
}

void Board::parse_fru_dut_eeprom(const std::uint8_t* image) {
  // The request takes a writable stream, so it gets a local copy and the caller's image cannot be
  // changed through it.
  std::uint8_t copy[eeprom_size];
  std::memcpy(copy, image, eeprom_size);
  // Without this the result record would still hold fields of the previous parse.
  restore_fru_request();
  fru_request_.stream = copy;
  fru_request_.stream_size = static_cast<KrWord>(eeprom_size);
  std::string name = "ERROR_UNKNOWN_DUT";
  if (ipmi_parse_fru(&fru_request_) == IPMI_RET_OK) {
    board_log(KR_DEBUG_MODULE_EEPROM) << "IPMI parse succeeded." << '\n';
    const Ipmi_Field& product = fmc_eeprom_.ipmi.board_info.product_name;
    // The size comes from the parsed image, so it is limited to the bytes the field can hold. The
    // name then ends at the first zero byte: a size of 8 over "AB" followed by zeros gives "AB",
    // and data without a zero is taken whole.
    name.assign(reinterpret_cast<const char*>(product.data), std::min<std::size_t>(product.size, sizeof product.data));
    name = name.substr(0, name.find('\0'));
  } else {
    board_log(KR_DEBUG_MODULE_EEPROM) << "IPMI parse failed." << '\n';
    // A failed parse leaves the request unusable; the next parse needs its
    // arrays and result record again.
    restore_fru_request();
  }
  // The copy lives on this method's stack, and the request outlives the call, so the pointer must
  // not stay behind.
  fru_request_.stream = nullptr;
  copy_text(dut_eeprom_->dut_name, sizeof dut_eeprom_->dut_name, name);
  copy_text(dut_eeprom_->dut_full_name, sizeof dut_eeprom_->dut_full_name, name);
}

// Without a record the answer is false and last_error_ stays unchanged. Callers that need a proper
// error text for that case test cypress_eeprom_ first, as reset_fpga and load_fpga do.
bool Board::fpga_exists() {
  if (!cypress_eeprom_) {
    board_log(KR_DEBUG_MODULE_GEN) << "fpga_exists: Cypress EEPROM error" << '\n';
    return false;
  }
  return services_.board_property(*cypress_eeprom_)->fpga() != "none";
}

bool Board::reset_fpga() {
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly");
  if (!fpga_exists())
    return set_error("FPGA does not exist for this board.");
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Reset" << '\n';
  Board_Protocol::Packet reset;
  // The reset depends on the interface id, so load_fpga must have read it from the new image
  // first. Ids 1 and 3 use the DCI reset alone, id 2 adds the DCM flag with its two values, and
  // any other id sends the packet with no flags set.
  if (interface_id_ == 1 || interface_id_ == 3)
    reset = Board_Protocol::fpga_reset(RESET_FPGA_DCI_RST, 0, 0);
  else if (interface_id_ == 2)
    reset = Board_Protocol::fpga_reset(RESET_FPGA_DCI_RST | RESET_FPGA_DCM_ADV, 12, 3);
  else
    reset = Board_Protocol::fpga_reset(0, 0, 0);
  if (!send(reset.data(), reset.length) || read_status() != RSP_SUCCESS)
    return set_error("Board did not respond after FPGA configuration");
  return true;
}

// Announces the size, starts the programmer, streams the image and then asks whether programming
// is done. The board answers RSP_CONTINUE twice, once when it is ready for data and once after the
// last piece. load_fpga sets the voltage before calling this.
bool Board::send_fpga_image(const std::string& path, int programmer) {
  std::error_code error;
  // The error-code form does not throw. A size that cannot be determined is passed over here, so
  // that read_file can report the real reason.
  const auto size = std::filesystem::file_size(path, error);
  // The image travels with one zero byte after it, which must fit the buffer.
  if (!error && size >= fpga_buffer_size)
    return set_error("FPGA image too large: %s", path.c_str());
  std::vector<std::uint8_t> image;
  try {
    // The zero fill also supplies the extra byte that follows the image. Running out of memory is
    // turned into an ordinary error instead of leaving the method as an exception.
    image.assign(fpga_buffer_size, 0);
  } catch (const std::bad_alloc&) {
    return set_error("Can't allocate memory");
  }
  // One byte less than the buffer is offered, so the byte after the image is always zero. After
  // the read this holds the file's length: a 1000-byte file gives length 1000 and sent 1001, the
  // last byte being image[1000].
  KrWord length = fpga_buffer_size - 1;
  if (const kr::FileResult result = read_file(path, image.data(), length); !result.ok())
    return set_error("%s", read_failure("FPGA file read failed", result).c_str());
  const std::size_t sent = length + 1;
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Set FPGA packet transfer size" << '\n';
  // The announced size is the file's length without the extra zero byte, so it is one less than
  // what is sent.
  const auto size_packet = Board_Protocol::fpga_set_64_size(length);
  if (!send(size_packet.data(), size_packet.length) || read_status() != RSP_SUCCESS)
    return set_error("Set size of FPGA code failed");
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Start download" << '\n';
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Selected FPGA programmer:" << programmer << '\n';
  const auto program = Board_Protocol::fpga_program(programmer);
  if (!send(program.data(), program.length) || read_status() != RSP_CONTINUE)
    return set_error("FPGA Configuration Failed");
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "file:" << path << " bytes:" << sent << '\n';
  // The piece size depends on the programmer. With 512, a total of 1001 bytes goes out as 512 and
  // 489; with programmer 1 the same total fits in one transfer.
  const std::size_t piece = programmer == 1 ? 61440 : 512;
  for (std::size_t at = 0; at < sent; at += piece) {
    const int n = static_cast<int>(std::min(piece, sent - at));
    if (bulk_write(data_out_endpoint(), n, image.data() + at) != n)
      return set_error("Error loading FPGA code");
  }
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Image data sent.  Read response." << '\n';
  // This status belongs to the data just sent and must be read before the next command, or the
  // done query would get the wrong answer.
  if (read_status() != RSP_CONTINUE)
    return set_error("Board had trouble performing FPGA startup.");
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Check status" << '\n';
  const auto done = Board_Protocol::command(CMD_ID_FPGA_CHECK_PROGRAM_DONE);
  if (!send(done.data(), done.length) || read_status() != RSP_SUCCESS)
    return set_error("FPGA programming not successful");
  return true;
}

// Returns 0 on success, 1 on failure and 4 when the board has no FPGA. Programming may be skipped,
// but the interface id, the ping and the version are requested in either case. version may be
// null.
int Board::load_fpga(KrWord dut, const std::string& file_name, KrVersionNumber* version) {
  constexpr int ok = 0, failed = 1, no_fpga = 4;
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly"), failed;
  if (!fpga_exists())
    return set_error("FPGA does not exist for this board."), no_fpga;
  // A file named by the user removes the need for a DUT record, so it can be loaded before the
  // DUTs are enumerated. Without a name the image is searched by the DUT record.
  const bool named = !file_name.empty();
  if (named)
    board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Board[" << board_index_ << "]: Using user-supplied FPGA file:" << file_name
                                         << '\n';
  else if (!dut_eeprom_)
    return set_error("DUTs have not been enumerated properly"), failed;

  const auto query = Board_Protocol::command(CMD_ID_FPGA_PROGRAMMED);
  if (!send(query.data(), query.length))
    return set_error("Could not send command to query FPGA programming status."), failed;
  std::uint8_t programmed = 0;
  if (bulk_read(ep_reply, 1, &programmed) != 1)
    return set_error("FPGA programming status cannot be determined"), failed;

  bool configured_now = false;
  // A running FPGA is kept only if no file was named; a named file is loaded in any case.
  // configured_now remembers the choice, because the reset and the DUT boot sequence below follow
  // only a fresh image.
  if (programmed != 0 && !named) {
    board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Board[" << board_index_ << "]: Programming of FPGA NOT necessary" << '\n';
  } else {
    board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Board[" << board_index_ << "]: Programming of FPGA necessary" << '\n';
    configured_now = true;
    std::string path;
    if (named) {
      path = file_name;
    } else {
      // The DUT's name becomes part of the image's file name, so it must be a plain one. An empty
      // name is let through to the search.
      if (!Board_Names::is_plain(dut_eeprom_->dut_name) && dut_eeprom_->dut_name[0] != '\0')
        return set_error("DUT name not allowed in a file name: %s", dut_eeprom_->dut_name), failed;
      path = services_.find_fpga_image(*cypress_eeprom_, *dut_eeprom_);
      if (path.empty())
        return set_error("FPGA image does not exist: %s", path.c_str()), failed;
    }
    // 3.3 V is the fallback: it applies without a DUT record, and also when the property lookup
    // throws, so a DUT without a known property does not stop the loading.
    bool io_2_5v = false;
    try {
      io_2_5v = dut_eeprom_ && services_.fpga_property(*cypress_eeprom_, *dut_eeprom_)->io_2_5v();
    } catch (const std::exception&) {
      io_2_5v = false;
    }
    board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "voltage:" << (io_2_5v ? "2.5v" : "3.3v") << '\n';
    // The voltage is set before the image is sent, and a board that refuses the setting is not
    // programmed.
    const auto power = Board_Protocol::fpga_apply_power(io_2_5v);
    if (!send(power.data(), power.length) || read_status() != RSP_SUCCESS)
      return set_error("Set FPGA voltage failed"), failed;
    board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "FPGA image file:" << path << '\n';
    if (!send_fpga_image(path, services_.board_property(*cypress_eeprom_)->fpga_programmer()))
      return failed;
  }

  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Get interface ID" << '\n';
  const auto interface = Board_Protocol::command(CMD_ID_FPGA_GET_INTERFACE_ID);
  // The value comes first and the status second, so byte 0 may be used only after byte 1 has been
  // found to be RSP_SUCCESS. The version reply below has the same layout.
  std::uint8_t reply[2] = {};
  if (!send(interface.data(), interface.length) || bulk_read(ep_reply, 2, reply) != 2)
    return set_error("FPGA interface ID command communication error"), failed;
  if (reply[1] != RSP_SUCCESS)
    return set_error("FPGA interface ID command failed"), failed;
  // Stored before the reset, which chooses its flags by this id.
  interface_id_ = reply[0];
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Interface ID:" << std::hex << int{interface_id_} << std::dec << '\n';
  // An FPGA that was already programmed is not reset and keeps its current state.
  if (configured_now && !reset_fpga())
    return failed;

  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Ping" << '\n';
  const auto ping = Board_Protocol::command(CMD_ID_PING);
  if (!send(ping.data(), ping.length) || read_status() == RSP_FAILURE)
    return set_error("Board did not respond after FPGA configuration"), failed;

  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Get version number" << '\n';
  const auto get_version = Board_Protocol::command(CMD_ID_FPGA_GET_VERSION);
  std::uint8_t version_reply[2] = {};
  if (!send(get_version.data(), get_version.length) || bulk_read(ep_reply, 2, version_reply) != 2)
    return set_error("FPGA version number command communication error"), failed;
  if (version_reply[1] != RSP_SUCCESS)
    return set_error("FPGA version number command failed"), failed;
  if (version)
    *version = Board_Protocol::decode_fpga_version(version_reply[0]);
  board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "FPGA programming complete" << '\n';

  // Reached when a user's file was loaded before any DUT was enumerated: without a record there is
  // nothing to choose a script by.
  if (!dut_eeprom_) {
    board_log(KR_DEBUG_MODULE_LOAD_FPGA) << "Skipping DUT script load" << '\n';
    return ok;
  }
  // The script is loaded if it is not yet, but the boot sequence runs only when the FPGA was
  // programmed in this call.
  return load_dut(dut, configured_now) ? ok : failed;
}

// Starts again from an empty model. The file list must be emptied with it, or a later failed
// load_xml would bring the old documents back, and dut_script_loaded_ must be cleared so that
// load_dut loads a script again.
bool Board::init_parser() {
  board_log(KR_DEBUG_MODULE_GEN) << "Initializing parser" << '\n';
  new_model();
  loaded_files_.clear();
  board_script_loaded_ = false;
  dut_script_loaded_ = false;
  return true;
}

void Board::new_model() {
  // The capture states drop their configurations first, because the assignment to root_ below
  // destroys the old model.
  for (Dut_Capture_State& state : capture_state_)
    state.forget_configurations();
  root_ = std::make_unique<Root>();
  // The model starts with -1 cast to KrWord as its DUT number. set_model_dut supplies the real one
  // before a DUT's document is loaded.
  root_->set_board(board_index_, static_cast<KrWord>(-1));
  root_->set_callbacks(execute_cmd_seq_helper, bulk_usb_tx_helper, bulk_usb_rx_helper, services_.gui_change_callback(),
                       services_.event_callback(), get_fpga_clock_counts_helper, reset_fpga_helper,
                       execute_enable_triggered_capture_helper);
}

// Adds one document to the current model. Several can be loaded in turn, as with a board file
// followed by a register file, and a failure takes back only the one that failed.
bool Board::load_xml(const std::string& path) {
  board_log(KR_DEBUG_MODULE_GEN) << "Opening XML:" << path << '\n';
  // Opened just to find out whether the path is a readable regular file, then closed, since the
  // parser is given the path. A file that fails this test leaves both the model and last_error_
  // unchanged.
  int fd = -1;
  if (const kr::FileResult opened = kr::OpenRegularFile(path, fd); !opened.ok()) {
    board_log(KR_DEBUG_MODULE_GEN) << "XML not found:" << path
                                   << (opened.error == EINVAL ? " (" + opened.reason + ")" : "") << '\n';
    return false;
  }
  ::close(fd);
  if (root_->load_description_file(path)) {
    board_log(KR_DEBUG_MODULE_GEN) << "XML successfully parsed:" << path << '\n';
    // The DUT number is kept with the path, so that a rebuild loads each document under the number
    // it had the first time.
    loaded_files_.push_back({path, dut_value_});
    return true;
  }
  board_log(KR_DEBUG_MODULE_GEN) << "Error parsing XML" << '\n';
  // Line and element must be fetched now, because new_model destroys the parser they come from.
  const auto line = static_cast<unsigned long>(XML_GetCurrentLineNumber(root_->parser()));
  const std::string element = root_->open_element()->element_name();
  // The failed document may have added part of itself: the model is rebuilt
  // from the documents that loaded before it, so nothing is half-loaded and
  // the board keeps its working description.
  new_model();
  // If the board file loaded and the register file then failed, this loads the board file alone
  // again. The order of the list is the order of the first loading.
  for (const Loaded_File& file : loaded_files_) {
    root_->set_board(board_index_, file.dut);
    root_->load_description_file(file.path);
  }
  // The loop leaves the number of the last document in place, so the current one is put back.
  root_->set_board(board_index_, dut_value_);
  // The file's own name keeps line and element within the error text's size.
  const std::string file = std::filesystem::path(path).filename().string();
  return set_error("Error in %s at line %lu, element %s", file.c_str(), line, element.empty() ? "?" : element.c_str());
}

// The number is also kept outside the model, because load_xml records it with each document and
// needs it again after replacing root_. Call this before loading the DUT's document.
void Board::set_model_dut(KrWord dut) {
  dut_value_ = dut;
  root_->set_board(board_index_, dut);
}

// A C++ script takes precedence over an XML description. Once a script is found its result is
// final: if it fails to start, the XML is not tried.
bool Board::load_board_script_file() {
  if (!cypress_eeprom_) {
    board_log(KR_DEBUG_MODULE_GEN) << "load_board_script_file: Cypress EEPROM error" << '\n';
    return set_error("Cypress EEPROM error");
  }
  board_script_loaded_ = true;
  board_log(KR_DEBUG_MODULE_GEN) << "Loading board-specific script file" << '\n';
  std::string pattern;
  const std::string script = services_.find_board_description(*cypress_eeprom_, pattern, ".brd.cpp");
  if (!script.empty())
    return services_.scripts().init_board(*cypress_eeprom_, board_index_, pattern, script) == INTERFACE_RET_OK ||
           set_error("script failure");
  board_log(KR_DEBUG_MODULE_GEN) << "CPP.  Attempting XML." << '\n';
  const std::string xml = services_.find_board_description(*cypress_eeprom_, pattern, ".brd.xml");
  if (xml.empty())
    return set_error("Board script not found.  script failure");
  load_xml(xml);
  // From here on, calls that depend on the mode are answered by root_ and no longer by the script
  // host.
  xml_mode_ = true;
  return true;
}

// Requires a DUT record, which it dereferences. The script also receives fmc_eeprom_, the result
// of the last FRU parse.
bool Board::init_dut_script(KrWord dut, const std::string& pattern, const std::string& path) {
  return services_.scripts().init_dut(*dut_eeprom_, fmc_eeprom_, board_index_, dut, pattern, path) ==
             INTERFACE_RET_OK ||
         set_error("script failure");
}

bool Board::load_dut_script_file(KrWord dut) {
  board_log(KR_DEBUG_MODULE_GEN) << "Loading DUT-specific script file" << '\n';
  // Set on entry and not on success, so load_dut does not come here a second time until
  // init_parser clears it.
  dut_script_loaded_ = true;
  if (!dut_eeprom_)
    return set_error("DUTs have not been enumerated properly");
  // The DUT's name from its EEPROM becomes part of the file patterns.
  if (dut_eeprom_->dut_name[0] != '\0' && !Board_Names::is_plain(dut_eeprom_->dut_name))
    return set_error("DUT name not allowed in a file name: %s", dut_eeprom_->dut_name);
  std::string pattern;
  // A board described by XML can only be extended by a register file. That file is optional: when
  // none is found, the DUT goes without one and the call still succeeds.
  if (xml_mode_) {
    const std::string reg = services_.find_dut_description(*cypress_eeprom_, *dut_eeprom_, pattern, ".reg.xml");
    if (!reg.empty()) {
      // Must come before load_xml, which stores the current DUT number with the document.
      set_model_dut(dut);
      load_xml(reg);
    }
    return true;
  }
  const std::string script = services_.find_dut_description(*cypress_eeprom_, *dut_eeprom_, pattern, ".dut.cpp");
  if (!script.empty())
    return init_dut_script(dut, pattern, script);
  // A register file alone is not enough here, because the board was started by a script and the
  // model holds no board description yet. It is used only if the board's XML is found too;
  // otherwise the generic script is tried.
  const std::string reg = services_.find_dut_description(*cypress_eeprom_, *dut_eeprom_, pattern, ".reg.xml");
  if (!reg.empty()) {
    std::string board_pattern;
    const std::string board = services_.find_board_description(*cypress_eeprom_, board_pattern, ".brd.xml");
    if (!board.empty()) {
      // The board's document goes in before the DUT number is set and the register file follows
      // after it. Setting xml_mode_ moves the whole board from its script to the model, not just
      // this DUT.
      load_xml(board);
      xml_mode_ = true;
      set_model_dut(dut);
      load_xml(reg);
      return true;
    }
    board_log(KR_DEBUG_MODULE_GEN) << "DUT XML found but board XML not found.  Reverting to generic CPP." << '\n';
  }
  const std::string generic = services_.find_generic_dut_description(*cypress_eeprom_, pattern, ".dut.cpp");
  if (generic.empty())
    return set_error("Generic DUT script not found");
  return init_dut_script(dut, pattern, generic);
}

// Loads the DUT script once and, if boot is set, runs the boot sequence. The script has to come
// first because it, or the model, contains that sequence.
bool Board::load_dut(KrWord dut, bool boot) {
  board_log(KR_DEBUG_MODULE_GEN) << "Load DUT script file." << '\n';
  if (dut_script_loaded_)
    board_log(KR_DEBUG_MODULE_GEN) << "DUT script already loaded.  Will not reload." << '\n';
  else if (!load_dut_script_file(dut))
    return set_error("DUT specific configuration file load was not successful.");
  if (!boot)
    return true;
  // Sent before the boot sequence. Its result is not examined, so a board that refuses the setting
  // is still booted.
  enable_clock_check();
  board_log(KR_DEBUG_MODULE_GEN) << "Execute boot sequence on DUT." << '\n';
  if (!xml_mode_)
    return services_.scripts().execute_dut_initialization(board_index_, dut) == INTERFACE_RET_OK ||
           set_error("script failure");
  return root_->execute_boot_seq() || set_error("Execute boot failed");
}

// The check stays on unless a known DUT's property turns it off; a missing record or an unknown
// DUT leaves it on. Exceptions other than Dut_Unknown are passed to the caller.
bool Board::enable_clock_check() {
  bool check = true;
  if (cypress_eeprom_ && dut_eeprom_) {
    try {
      check = services_.dut_property(*cypress_eeprom_, *dut_eeprom_)->clock_check();
    } catch (const Dut_Unknown&) {
      check = true;
    }
  }
  board_log(KR_DEBUG_MODULE_GEN) << "Clock check:" << (check ? "enabled" : "disabled") << '\n';
  const auto packet = Board_Protocol::capture_enable_clock_check(check);
  if (!send(packet.data(), packet.length) || read_status() != RSP_SUCCESS)
    return set_error("CMD_ID_CLOCK_CHECK failed");
  return true;
}

// Gives the DUT an identity chosen by the caller in place of one read from its EEPROM. The EEPROM
// itself is neither read nor written.
bool Board::force_dut(KrWord dut, const std::string& wanted) {
  if (!cypress_eeprom_)
    return set_error("Board has not been enumerated properly");

  board_log(KR_DEBUG_MODULE_GEN) << "Forcing DUT:" << wanted << '\n';
  // An existing record means that a DUT may already have a script or model. Its script is ended
  // first, then the model and flags are cleared, and the board description is loaded again because
  // init_parser has just discarded it.
  if (dut_eeprom_) {
    board_log(KR_DEBUG_MODULE_GEN) << "Purging old settings" << '\n';
    services_.scripts().end_dut(board_index_, dut);
    init_parser();
    load_board_script_file();
  }
  char* names = nullptr;
  char* descriptions = nullptr;
  if (!supported_duts(&names, &descriptions))
    return set_error("Could not generate names/descriptions");
  std::string description;
  // A name that is not recognized is refused before the DUT record is overwritten.
  if (!services_.dut_description(*cypress_eeprom_, wanted, description))
    return set_error("DUT not recognized");
  if (!dut_eeprom_)
    dut_eeprom_ = std::make_unique<Dut_Eeprom>();
  *dut_eeprom_ = {};
  copy_text(dut_eeprom_->data_params, sizeof dut_eeprom_->data_params, "7 0");
  copy_text(dut_eeprom_->dut_name, sizeof dut_eeprom_->dut_name, wanted);
  copy_text(dut_eeprom_->dut_full_name, sizeof dut_eeprom_->dut_full_name, description);
  // With an FPGA the script must wait: load_fpga finds the image by the name stored above and then
  // loads the script. Without one it is loaded and booted here.
  if (fpga_exists())
    return true;
  return load_dut(dut, true);
}

// The pointers lead into buffers owned by this board and last only until the next call, which may
// also come from force_dut. The caller must neither free nor keep them.
bool Board::supported_duts(char** names, char** descriptions) {
  supported_names_.clear();
  supported_descriptions_.clear();
  if (cypress_eeprom_)
    services_.board_dut_lists(*cypress_eeprom_, supported_names_, supported_descriptions_);
  *names = supported_names_.data();
  *descriptions = supported_descriptions_.data();
  return true;
}

// A board that is not enumerated raises an exception here instead of setting an error text.
bool Board::friendly_name(char* name, char* dut_name) {
  if (!cypress_eeprom_)
    throw std::logic_error("friendly_name: board not enumerated");
  // name must have room for 128 bytes, and a longer text is cut to 127 characters. The replacement
  // runs second because it is given the name just copied.
  copy_text(name, 128, services_.board_friendly_name(*cypress_eeprom_));
  services_.apply_name_replacement(*cypress_eeprom_, name, dut_name);
  return false;
}

bool Board::gui_tab_enum(KrWord dut, char** title, KrWord* count, Kr_Gui_Tab** tabs) {
  if (!xml_mode_)
    return services_.scripts().gui_tab_enum(board_index_, dut, count, tabs, title) == INTERFACE_RET_OK ||
           set_error("script failure");
  if (!root_) {
    // The caller gets a valid empty string instead of a null title. The array is static because
    // the pointer is used after the return.
    static char empty[] = "";
    *title = empty;
    *count = 0;
    *tabs = nullptr;
    return set_error("GUI error");
  }
  // The title and records stay with the model, so they must not be used once root_ has been
  // replaced, as by init_parser or after a failed load_xml.
  Tabs* all = root_->gui()->tabs();
  *title = const_cast<char*>(all->title());
  *count = static_cast<KrWord>(all->tab_count());
  *tabs = all->tab_records();
  return true;
}

// When the tab is not found, the outputs are set to an empty list before the error is returned, so
// a caller that ignores the result has nothing to walk through.
bool Board::gui_control_enum(KrWord dut, KrWord tab, KrWord* count, KrControlDefinition** controls) {
  if (!xml_mode_)
    return services_.scripts().gui_control_enum(board_index_, dut, tab, count, controls) == INTERFACE_RET_OK ||
           set_error("Script failure");
  Tab* found = root_ ? root_->gui()->tabs()->tab_at(static_cast<int>(tab), true) : nullptr;
  if (!found) {
    *count = 0;
    *controls = nullptr;
    return set_error("GUI error");
  }
  *count = static_cast<KrWord>(found->control_count());
  *controls = found->control_definitions();
  return true;
}

// In XML mode the tab and the control are found first, and only then is definition read, which
// must point to a record.
bool Board::gui_control_change(KrWord dut, KrWord tab, KrWord control, KrControlDefinition* definition) {
  if (!xml_mode_)
    return services_.scripts().gui_control_change(board_index_, dut, tab, control, definition) == INTERFACE_RET_OK ||
           set_error("script failure");
  Tab* found = root_ ? root_->gui()->tabs()->tab_at(static_cast<int>(tab), true) : nullptr;
  if (!found)
    return set_error("Invalid tab");
  Control* target = found->control_at(static_cast<int>(control));
  if (!target)
    return set_error("Invalid control");
  // The record's union is read as the member its kind names: a record of
  // another kind would be read as this control's and its pointers followed.
  const std::int32_t kind = raw_enum(definition->Type);
  if (kind != raw_enum(target->definition().Type))
    return set_error("Control kind %d does not match the control's", kind);
  return target->apply_definition(definition) || set_error("Failed");
}

// Only a script can carry out these commands, so an XML board refuses them before looking at the
// data.
bool Board::dac_command(KrWord dut, Kr_Dac_Cmd command, Kr_Dac_Cmd_Data* data) {
  if (xml_mode_)
    return set_error("Not currently suppored for XML");
  return services_.scripts().dac_cmd_process(board_index_, dut, command, data) == INTERFACE_RET_OK ||
         set_error("script failure");
}

// The helper lives for this one call. What has to last between calls is kept in the services, the
// script host or the DUT's capture state, and not in the helper.
int Board::read_dut_info(KrWord dut, KrDUTInfo* info, KrVersionNumber* revision) {
  return Dut_Info_Reader(*this, services_, services_.scripts(), capture_state(dut), dut).read_dut_info(info, revision);
}

bool Board::script_versions(KrWord dut, KrVersionNumber* version) {
  return Dut_Info_Reader(*this, services_, services_.scripts(), capture_state(dut), dut).script_versions(version);
}

bool Board::dut_eeprom_type(KrWord dut, Kr_Dut_Eeprom_Type* type) {
  return Dut_Info_Reader(*this, services_, services_.scripts(), capture_state(dut), dut).dut_eeprom_type(type);
}

// The measured clock always belongs to the first DUT.
bool Board::sampling_frequency(KrWord configuration_index, KrDouble* frequency) {
  return Capture_Pipeline(*this, services_, services_.scripts(), capture_state(0), 0)
      .sampling_frequency(configuration_index, frequency);
}

// Start, read, reconfigure and end each build a new pipeline. What ties them into one capture is
// capture_state(dut), so they must be called with the same DUT number.
bool Board::capture_start(KrWord dut, Kr_Capture_Request* request) {
  return Capture_Pipeline(*this, services_, services_.scripts(), capture_state(dut), dut).capture_start(request);
}

int Board::capture_read(KrWord dut, KrWord result_size, std::int32_t* samples, std::uint32_t* done) {
  return Capture_Pipeline(*this, services_, services_.scripts(), capture_state(dut), dut)
      .capture_read(result_size, samples, done);
}

bool Board::capture_end(KrWord dut) {
  return Capture_Pipeline(*this, services_, services_.scripts(), capture_state(dut), dut).capture_end();
}

bool Board::change_capture_config(KrWord dut, Kr_Capture_Request* request) {
  return Capture_Pipeline(*this, services_, services_.scripts(), capture_state(dut), dut)
      .change_capture_config(request);
}

bool Board::get_fpga_clock_counts(KrDouble* counts) {
  return Clock_Measurement(*this, services_.scripts()).get_fpga_clock_counts(counts);
}

bool Board::enable_triggered_capture(KrWord dut, KrWord value) {
  return Capture_Pipeline(*this, services_, services_.scripts(), capture_state(dut), dut)
      .enable_triggered_capture(value);
}

bool Board::debug_read(KrWord dut, Kr_Debug_Access_Method method, KrWord bus_index, KrWord device_address,
                       KrWord address_width, KrWord address, KrWord data_width, KrWord* value) {
  // The access is described by position: method, bus, device address, address width, address, data
  // width. Several of these share the type KrWord, so two swapped values would still compile.
  return Debug_Access(*this, services_, services_.scripts(), dut)
      .debug_read({method, bus_index, device_address, address_width, address, data_width}, value);
}

bool Board::debug_write(KrWord dut, Kr_Debug_Access_Method method, KrWord bus_index, KrWord device_address,
                        KrWord address_width, KrWord address, KrWord data_width, KrWord value) {
  // The description is the same as for a read. Only the last argument differs: the word to store
  // here, a pointer to the result there.
  return Debug_Access(*this, services_, services_.scripts(), dut)
      .debug_write({method, bus_index, device_address, address_width, address, data_width}, value);
}
