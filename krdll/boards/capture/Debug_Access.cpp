/*
 * Carries out one register access by the first route that fits: the DUT script when the board is
 * not in XML mode, then the probe window, then SPI, and last a command sequence run by the board.
 * The probe window only translates an address into SPI, device and channel numbers; it and plain
 * SPI both end in general_access, which runs an access method from the description. Failures are
 * reported through the board's set_error, and reads deliver their result through the value
 * pointer.
 */
#include "krdll/boards/capture/Debug_Access.h"

#include "krdll/description/actions/Actions.h"
#include "krdll/description/capture/Capture_Configurations.h"
#include "krdll/description/sequences/Hw_Interface.h"
#include "krdll/description/registers/Register.h"
#include "krdll/description/registers/Registers.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/sequences/Seq_I2c_Read.h"
#include "krdll/description/sequences/Seq_I2c_Write.h"
#include "krdll/description/sequences/Seq_Memory_Mapped_Read.h"
#include "krdll/description/sequences/Seq_Memory_Mapped_Write.h"
#include "krdll/description/sequences/Seq_Port_Fpga_Read.h"
#include "krdll/description/sequences/Seq_Port_Fpga_Write.h"
#include "krdll/boards/Board.h"
#include "krdll/boards/Board_Log.h"
#include "krdll/boards/capture/Capture_Script_Host.h"
#include "krdll/boards/capture/Capture_Services.h"
#include "krdll/api/rsp_def.h"

#include <cstdlib>
#include <cstring>
#include <ios>
#include <memory>
#include <string>
#include <vector>

namespace {

decltype(auto) cmd_log() { return board_log(KR_DEBUG_MODULE_CMD); }

// Memory-mapped and controller accesses share one sequence type and differ only in the selector, 0
// or 1. The two widths matter only for I2C here, and bus_index is not used. A method without a
// sequence gives null, which debug_read reports as unknown; SPI is routed elsewhere before this is
// called.
std::unique_ptr<Seq_Debug_Read> read_sequence(const Debug_Access::Access& access) {
  switch (access.method) {
  case KR_DEBUG_ACCESS_MEMORY_MAPPED:
  case KR_DEBUG_ACCESS_CYPRESS_SFR: {
    auto sequence = std::make_unique<Seq_Memory_Mapped_Read>();
    sequence->set_address(access.method == KR_DEBUG_ACCESS_CYPRESS_SFR ? 1 : 0, access.address);
    return sequence;
  }
  case KR_DEBUG_ACCESS_PORT_FPGA_REGISTER: {
    auto sequence = std::make_unique<Seq_Port_Fpga_Read>();
    sequence->set_address(access.address);
    return sequence;
  }
  case KR_DEBUG_ACCESS_I2C: {
    auto sequence = std::make_unique<Seq_I2c_Read>(access.address_width, access.data_width);
    sequence->set_address(access.device_address, access.address);
    return sequence;
  }
  default:
    return nullptr;
  }
}

// Mirrors read_sequence with the value added, so a new access method needs a case in both
// functions or it will work in one direction only.
std::unique_ptr<Seq_Debug_Write> write_sequence(const Debug_Access::Access& access, KrWord value) {
  switch (access.method) {
  case KR_DEBUG_ACCESS_MEMORY_MAPPED:
  case KR_DEBUG_ACCESS_CYPRESS_SFR: {
    auto sequence = std::make_unique<Seq_Memory_Mapped_Write>();
    sequence->set_address_data(access.method == KR_DEBUG_ACCESS_CYPRESS_SFR ? 1 : 0, access.address, value);
    return sequence;
  }
  case KR_DEBUG_ACCESS_PORT_FPGA_REGISTER: {
    auto sequence = std::make_unique<Seq_Port_Fpga_Write>();
    sequence->set(access.address, value);
    return sequence;
  }
  case KR_DEBUG_ACCESS_I2C: {
    auto sequence = std::make_unique<Seq_I2c_Write>(access.address_width, access.data_width);
    sequence->set_address_data(access.device_address, access.address, value);
    return sequence;
  }
  default:
    return nullptr;
  }
}

// A name part that must start with a key; its rest is a number with base
// prefix. False when the key is missing or nothing numeric follows.
enum class Part_Result { ok, wrong_key, no_number };
Part_Result parse_part(const std::string& part, const char* key, long& number) {
  const std::size_t key_length = std::strlen(key);
  // The comparison is case-sensitive, and a part shorter than the key counts as a mismatch, so a
  // missing name part ends up here as wrong_key.
  if (part.compare(0, key_length, key) != 0)
    return Part_Result::wrong_key;
  const char* digits = part.c_str() + key_length;
  char* end = nullptr;
  // Base 0 lets the prefix choose the base: "12" is 12, "0x12" is 18 and "012" is octal, giving
  // 10.
  number = std::strtol(digits, &end, 0);
  // Only the absence of a number is an error. Text after the digits is ignored, so "dev2b" gives
  // 2.
  return end == digits ? Part_Result::no_number : Part_Result::ok;
}

} // namespace

// Covers 0xCF00 to 0xCFFF for the memory-mapped method alone; the same address over I2C is an
// ordinary access. The lower bound is tested first so that the subtraction cannot go below zero.
bool Debug_Access::in_probe_window(const Access& access) const {
  return access.method == KR_DEBUG_ACCESS_MEMORY_MAPPED && access.address >= probe_window_base &&
         access.address - probe_window_base < probe_window_size;
}

bool Debug_Access::debug_read(const Access& access, KrWord* value) {
  if (!board_.cypress_eeprom())
    return board_.set_error("Board has not been enumerated properly");
  // The script receives the access unchanged, and its value is returned as it comes, without the
  // masking to data_width done further down.
  if (!board_.xml_mode()) {
    if (scripts_.general_access_rd(board_.board_index(), dut_, access.method, access.bus_index, access.device_address,
                                   access.address_width, access.address, access.data_width, value) != INTERFACE_RET_OK)
      return board_.set_error("script failure");
  } else {
    // This must come before the sequence is built, because a window address carries the
    // memory-mapped method and would otherwise be read as plain memory.
    if (in_probe_window(access))
      return parse_spi_name(access.address, value, true);
    if (access.method == KR_DEBUG_ACCESS_SPI)
      return general_access(false, access.bus_index, access.device_address, access.address_width, access.address,
                            access.data_width, value, true);
    const auto sequence = read_sequence(access);
    if (!sequence)
      return board_.set_error("Unknown access method:%d\n", static_cast<int>(access.method));
    int length = 0;
    const std::uint8_t* tx = sequence->tx_buffer(length);
    // The reply is the data followed by one status byte, hence the extra byte in the buffer: for 4
    // data bytes the status is rx[4].
    const int data_bytes = sequence->rx_size();
    std::vector<std::uint8_t> rx(static_cast<std::size_t>(data_bytes) + 1);
    if (!board_.execute_cmd_seq(dut_, static_cast<KrWord>(length), tx, static_cast<KrWord>(rx.size()), rx.data()))
      return board_.set_error("Debug read did not execute successfully");
    // The status is checked before decoding, so a failed sequence leaves the caller's value
    // untouched.
    if (rx[static_cast<std::size_t>(data_bytes)] != RSP_SUCCESS)
      return board_.set_error("Debug read failed");
    *value = sequence->decode(rx.data());
    // Bits above the register's width are cleared: a width of 8 keeps 0xFF. Widths above 32 take
    // the full mask, since shifting a 32-bit one that far is undefined.
    if (access.data_width != 32)
      *value &= access.data_width >= 32 ? 0xFFFFFFFFu : (1u << access.data_width) - 1u;
  }
  cmd_log() << "Addr:" << access.address << " Data:" << *value << '\n';
  return true;
}

bool Debug_Access::debug_write(const Access& access, KrWord value) {
  if (!board_.cypress_eeprom())
    return board_.set_error("Board has not been enumerated properly");
  // Logged before the attempt, so the entry also appears for writes that fail.
  cmd_log() << "Addr:" << access.address << " Data:" << value << '\n';
  if (!board_.xml_mode())
    return scripts_.general_access_wr(board_.board_index(), dut_, access.method, access.bus_index,
                                      access.device_address, access.address_width, access.address, access.data_width,
                                      value) == INTERFACE_RET_OK ||
           board_.set_error("script failure");
  // The routing order matches debug_read. general_access takes a pointer for both directions, so
  // the address of the local parameter is passed; a write only reads through it.
  if (in_probe_window(access))
    return parse_spi_name(access.address, &value, false);
  if (access.method == KR_DEBUG_ACCESS_SPI)
    return general_access(false, access.bus_index, access.device_address, access.address_width, access.address,
                          access.data_width, &value, false);
  const auto sequence = write_sequence(access, value);
  if (!sequence)
    return board_.set_error("Unknown access method:%d\n", static_cast<int>(access.method));
  int length = 0;
  const std::uint8_t* tx = sequence->tx_buffer(length);
  // A write is answered by the status byte alone. It starts as a failure, so a transfer that
  // leaves the byte unfilled is not mistaken for success.
  std::uint8_t status = RSP_FAILURE;
  if (!board_.execute_cmd_seq(dut_, static_cast<KrWord>(length), tx, 1, &status))
    return board_.set_error("Debug write did not execute successfully");
  return status == RSP_SUCCESS || board_.set_error("Debug write failed");
}

// Runs a named access method with its arguments placed in registers. bus_index serves only to
// choose the method and is not handed over as an argument. A read result is stored only after the
// method has succeeded.
bool Debug_Access::general_access(bool fast, KrWord bus_index, KrWord device_address, KrWord address_width,
                                  KrWord address, KrWord data_width, KrWord* value, bool read) {
  if (!board_.cypress_eeprom())
    return board_.set_error("Board has not been enumerated properly");
  if (!board_.root())
    return board_.set_error("Debug: HW interface invalid");
  // Gives one of spi_rd, spi_wr, fast_spi_rd and fast_spi_wr.
  const std::string name = std::string(fast ? "fast_" : "") + (read ? "spi_rd" : "spi_wr");
  // The tree is fetched from the board on each lookup, so a search after load_xml sees the tree
  // the board has by then.
  const auto find = [&](const std::string& method) {
    return board_.root()->interface()->find_access_method(method, false);
  };
  // A method for one bus wins over the general one: bus 2 looks for "spi_rd:2" first and then for
  // "spi_rd".
  Actions* method = find(name + ":" + std::to_string(bus_index));
  if (!method) {
    method = find(name);
    if (method)
      board_log(KR_DEBUG_MODULE_GEN) << "Method " << name << " found" << '\n';
  }
  if (!method) {
    // Fast access has no generic fallback; its methods must already be in the loaded description.
    if (fast)
      return board_.set_error("Debug: general access method not defined");
    board_log(KR_DEBUG_MODULE_GEN) << "Default SPI access not found in device-specific register file." << '\n';
    board_log(KR_DEBUG_MODULE_GEN) << "Load generic register file." << '\n';
    const std::string file = services_.general_access_file(*board_.cypress_eeprom());
    if (!file.empty()) {
      board_log(KR_DEBUG_MODULE_GEN) << "Parsing default." << '\n';
      board_.load_xml(file);
    } else {
      board_log(KR_DEBUG_MODULE_GEN) << "Default not found." << '\n';
    }
    // The lookup decides whether the fallback worked, whether or not a file was found. Only the
    // plain name is tried here, not the one with the bus number.
    method = find(name);
    if (!method)
      return board_.set_error("Debug: general access method not defined");
  }

  // Fetched only now, because the generic file may have been loaded just above.
  Registers* registers = board_.root()->registers();
  const struct {
    const char* id;
    KrWord value;
  } arguments[] = {{"general_access_device_addr", device_address},
                   {"general_access_addr_bitwidth", address_width},
                   {"general_access_data_bitwidth", data_width},
                   {"general_access_addr", address}};
  // The registers are set one at a time, so a missing one ends the call with those before it
  // already changed.
  for (const auto& argument : arguments) {
    Register* reg = registers->find_register(argument.id, false);
    if (!reg)
      return board_.set_error("Debug: %s register not defined", argument.id);
    reg->set_value(argument.value);
  }
  Register* data = registers->find_register("general_access_data", false);
  if (!data)
    return board_.set_error("Debug: general_access_data register not defined");
  // The data register serves both directions: a write must fill it before the method runs, and a
  // read takes it afterwards.
  if (!read)
    data->set_value(*value);
  if (!method->execute())
    return board_.set_error("Debug read: general access method failed");
  if (read)
    *value = data->value();
  cmd_log() << (read ? "SPI_RD: " : "SPI_WR: ") << "Addr:" << std::hex << address << " Data:" << *value << std::dec
            << '\n';
  return true;
}

// Maps a window address to the SPI channel named by the capture configuration at that index. With
// "SPI1_dev2_ch3" as the third configuration, address 0xCF02 becomes a fast access on bus 1,
// device 2, with channel 3 as the address.
bool Debug_Access::parse_spi_name(KrWord address, KrWord* value, bool read) {
  Root* root = board_.root();
  const int count = root ? root->capture_configurations()->count() : 0;
  if (count == 0)
    return board_.set_error("Capture configurations not defined");
  const KrWord k = address - probe_window_base;
  // The index is used only after this check. The limit in the message is the last valid address: 4
  // configurations give 0xCF03.
  if (address < probe_window_base || k >= static_cast<KrWord>(count))
    return board_.set_error("Address is out of bounds:%08X limit:%08X", address,
                            static_cast<unsigned>(count) + probe_window_base - 1);
  const Kr_Capture_Configuration& configuration = root->capture_configurations()->public_records()[k];
  // A std::string must not be built from a null pointer, so a configuration without a name is
  // given an empty one and refused at the SPI part.
  const std::string name = configuration.Name ? configuration.Name : "";
  const char* text = name.c_str();

  const std::size_t first = name.find('_');
  const std::string spi_part = name.substr(0, first);
  long spi = 0, device = 0, channel = 0;
  switch (parse_part(spi_part, "SPI", spi)) {
  case Part_Result::wrong_key:
    return board_.set_error("Incorretly formated name [SPI must be first]:%s", text);
  case Part_Result::no_number:
    return board_.set_error("Could not parse out SPI instance from channel name:%s", text);
  case Part_Result::ok:
    break;
  }
  // The test for npos is needed because npos + 1 wraps to 0, and substr would then return the
  // whole name again instead of nothing.
  const std::string rest = first == std::string::npos ? std::string() : name.substr(first + 1);
  const std::size_t second = rest.find('_');
  switch (parse_part(rest.substr(0, second), "dev", device)) {
  case Part_Result::wrong_key:
    return board_.set_error("Incorretly formated name [dev must be second]:%s", text);
  case Part_Result::no_number:
    return board_.set_error("Could not parse out device number from channel name:%s", text);
  case Part_Result::ok:
    break;
  }
  // Everything after the second underscore belongs to this part, so further text after the channel
  // number is ignored: "ch3_x" gives 3.
  const std::string last = second == std::string::npos ? std::string() : rest.substr(second + 1);
  switch (parse_part(last, "ch", channel)) {
  case Part_Result::wrong_key:
    return board_.set_error("Incorretly formated name [ch must be third]:%s", text);
  case Part_Result::no_number:
    return board_.set_error("Could not parse out channel number from channel name:%s", text);
  case Part_Result::ok:
    break;
  }
  // Both widths are passed as 0, so the fast method finds 0 in the two bit-width registers.
  return general_access(true, static_cast<KrWord>(spi), static_cast<KrWord>(device), 0, static_cast<KrWord>(channel), 0,
                        value, read);
}
