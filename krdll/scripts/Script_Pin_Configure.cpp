// The pin-configuration packet a device script builds and sends: the packet
// goes out as one bulk transfer and the firmware answers one status byte.
#include "krdll/description/sequences/Packet_Dumps.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/pin_def.h"
#include "krdll/api/rsp_def.h"
#include "krdll/api/script_dll_functions.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/scripts/Script_Input_Check.h"
#include "krdll/scripts/Script_Request.h"

#include <cstdint>

namespace {

using Check = Script_Input_Check;

constexpr KrWord header_size = 2;
// Each pin takes two bytes: its id, then a byte that packs bit number, direction and port.
constexpr KrWord pin_size = 2;
// The header holds the pin count in one byte.
constexpr KrWord max_pins = 0xFF;

Debug_Log_Line log_line() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT); }

// Sends a command packet on endpoint 1 and takes the firmware's status byte
// from endpoint 0.
Interface_Ret send_cmd(KrWord length, const KrStreamElement* packet) {
  if (!Script_Request::handler_set())
    return INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
  Interface_Ret result = script_request_bulk_usb_tx(1, length, packet);
  if (result != INTERFACE_RET_OK) {
    log_line() << "send_cmd: bulk tx failed\n";
    return result;
  }
  // The status counts only after a successful read. A failed transfer answers the transfer's own
  // code, whereas any status other than RSP_SUCCESS becomes INTERFACE_RET_ERROR.
  std::uint8_t status = 0;
  result = script_request_bulk_usb_rx(0, 1, &status);
  if (result != INTERFACE_RET_OK) {
    log_line() << "send_cmd: bulk rx failed\n";
    return result;
  }
  if (status != RSP_SUCCESS) {
    log_line() << "send_cmd: firmware returned error\n";
    return INTERFACE_RET_ERROR;
  }
  return INTERFACE_RET_OK;
}

} // namespace

// Starts a packet by placing the offset behind the header, so this runs before the first pin is
// added. The header bytes stay unwritten until script_request_pin_configure, when the number of
// pins is known.
Interface_Ret script_pin_configure_init(uint8_t* cmd_tx_buf, KrWord buf_size, KrWord* tx_offset) {
  if (!Check::present("script_pin_configure_init", cmd_tx_buf, "cmd_tx_buf") ||
      !Check::present("script_pin_configure_init", tx_offset, "tx_offset"))
    return INTERFACE_RET_ERROR;
  if (buf_size < header_size)
    return INTERFACE_RET_ERROR_BUFFER_TOO_SMALL;
  *tx_offset = header_size;
  return INTERFACE_RET_OK;
}

Interface_Ret script_pin_configure_add_pin(uint8_t* cmd_tx_buf, KrWord buf_size, KrWord* tx_offset, KrWord pin_id,
                                           KrWord port, KrWord bit, KrWord is_output) {
  if (!Check::present("script_pin_configure_add_pin", cmd_tx_buf, "cmd_tx_buf") ||
      !Check::present("script_pin_configure_add_pin", tx_offset, "tx_offset"))
    return INTERFACE_RET_ERROR;
  // The sum is formed in 64 bits so that an offset near the 32-bit limit cannot wrap and pass.
  // With a buffer of 6 bytes, offset 4 still fits and offset 5 does not.
  if (std::uint64_t(*tx_offset) + pin_size > buf_size)
    return INTERFACE_RET_ERROR_BUFFER_TOO_SMALL;
  cmd_tx_buf[*tx_offset] = static_cast<std::uint8_t>(pin_id);
  // The port sits in bits 0 to 2 and the bit number in bits 3 to 5: port 2, bit 5 gives 0x2A
  // before the direction flag is merged in. Both are masked to 0..7, so larger numbers lose their
  // upper bits.
  cmd_tx_buf[*tx_offset + 1] = static_cast<std::uint8_t>((bit & 7) << 3 | (is_output ? PIN_DIR_O : 0) | (port & 7));
  *tx_offset += pin_size;
  return INTERFACE_RET_OK;
}

Interface_Ret script_request_pin_configure(uint8_t* cmd_tx_buf, KrWord tx_size, KrWord num_pins) {
  if (!Check::present("script_request_pin_configure", cmd_tx_buf, "cmd_tx_buf"))
    return INTERFACE_RET_ERROR;
  // The buffer is only known to hold tx_size bytes.
  if (tx_size >= header_size) {
    // The header is filled in before the size is verified, so a refused call can still have
    // changed these two bytes.
    cmd_tx_buf[0] = CMD_ID_PIN_CONFIG;
    cmd_tx_buf[1] = static_cast<std::uint8_t>(num_pins);
  }
  // A count above 255 would be cut off in the count byte. Otherwise the size must match exactly:
  // three pins need 2 + 2 * 3 = 8 bytes, which is the offset left after three successful
  // additions.
  if (num_pins > max_pins || tx_size != std::uint64_t(header_size) + std::uint64_t(pin_size) * num_pins) {
    log_line() << "pin configure command formatted incorrectly\n";
    return INTERFACE_RET_ERROR;
  }
  {
    // The block destroys this line object before send_cmd opens log lines of its own.
    Debug_Log_Line line = log_line();
    line << "Pin configuration:";
    dump_pin_config_packet(line, cmd_tx_buf, tx_size);
    line << '\n';
  }
  return send_cmd(tx_size, cmd_tx_buf);
}
