// The requests a device script sends to its board: each fills a message
// addressed to the current board and DUT and hands it to the request
// handler (Script_Request). Byte dumps go to the script module's log.
#include "krdll/description/sequences/Packet_Dumps.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/script_dll_functions.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/scripts/Script_Dll_Interface.h"
#include "krdll/scripts/Script_Input_Check.h"
#include "krdll/scripts/Script_Request.h"

#include <cstdint>

namespace {

using Check = Script_Input_Check;

// The header consists of the command id, two zero bytes, the item count and a two-byte length,
// written by script_request_execute_sequence just before sending.
constexpr KrWord header_size = 6;
// The header holds the item count in one byte and the items' length in two.
constexpr KrWord max_sequence_items = 0xFF;
constexpr KrWord max_sequence_length = 0xFFFF;
// The one-item sequences of the wait and memory-mapped requests.
constexpr KrWord small_sequence_size = 32;

Debug_Log_Line log_line() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT); }

// Sends both sequences and I2C parameter records: they share the exec_cmd_seq fields, and the id
// tells the handler which of them it gets. Lengths and pointers are not checked here, so callers
// do that first.
Interface_Ret send_exec_cmd_seq(Request_Id id, KrWord tx_len, const KrStreamElement* tx_data, KrWord rx_len,
                                KrStream rx_data) {
  const Script_Dll_Interface& binding = script_dll_interface();
  Request_Message message{};
  message.id = id;
  message.data.exec_cmd_seq = {binding.cur_board_handle, binding.cur_dut_handle, tx_len, tx_data, rx_len, rx_data};
  Request_Response response{};
  return Script_Request::send(message, response);
}

// The sequence record a script hands over, checked before anything of it is
// used: both buffers present, the used bytes within the transmit buffer and
// past the header, and a packet whose header can say how long it is.
bool valid_sequence(const Sequence_Request* req, const Sequence_Response* rsp) {
  const char* const function = "script_request_execute_sequence";
  // The order matters: both records are tested before their members are read, and || stops at the
  // first failure, so a null req is never dereferenced and one refusal is logged.
  if (!Check::present(function, req, "req") || !Check::present(function, rsp, "rsp") ||
      !Check::present(function, req->tx_buf, "req->tx_buf") || !Check::present(function, rsp->rx_buf, "rsp->rx_buf"))
    return false;
  // The lower bound also protects the subtraction of header_size further on: a tx_used of 4 would
  // wrap to a length near 2^32.
  if (req->tx_used < header_size || req->tx_used > req->tx_buf_size) {
    Check::refuse(function, "req is not a sequence started by script_seq_init", INTERFACE_RET_ERROR);
    return false;
  }
  // The length excludes the header, so the largest tx_used accepted is 65541, which leaves exactly
  // 65535 bytes of items.
  if (req->num_cmds > max_sequence_items || req->tx_used - header_size > max_sequence_length) {
    Check::refuse(function, "sequence holds more than 255 items or 65535 bytes", INTERFACE_RET_ERROR);
    return false;
  }
  return true;
}

// Builds a one-item sequence in local buffers with add, sends it and hands
// the reply to read; the first failing step's result is answered.
template <typename Add, typename Read> Interface_Ret one_item_sequence(Add add, Read read) {
  // These buffers live only for this call, so read has to copy out what the caller wants. The 32
  // bytes for sending include the 6-byte header, which leaves 26 for the item.
  std::uint8_t tx[small_sequence_size] = {};
  std::uint8_t rx[small_sequence_size] = {};
  Sequence_Request req{};
  Sequence_Response rsp{};
  Interface_Ret result = script_seq_init(&req, &rsp, tx, sizeof tx, rx, sizeof rx);
  if (result == INTERFACE_RET_OK)
    result = add(&req);
  // Going through the public function gives this sequence the same checks, header and log dumps as
  // one a script assembled itself.
  if (result == INTERFACE_RET_OK)
    result = script_request_execute_sequence(&req, &rsp);
  if (result == INTERFACE_RET_OK)
    result = read(&rsp);
  return result;
}

// The I2C parameter record: device address, address width, data address,
// byte count. The request names 32 bytes of it, so it is that long.
Interface_Ret i2c_request(const char* function, Request_Id id, KrWord device_address, KrWord data_address,
                          KrWord addr_width, KrWord data_width, KrStream stream, KrWord stream_size) {
  // With a data_width of 16 the stream size counts two-byte elements, so 10 elements are 20 bytes;
  // any other width counts single bytes. The product is 64 bits wide: 0x80000001 elements give
  // 0x100000002 and fail the range check, where 32 bits would wrap to 2.
  const std::uint64_t count = std::uint64_t(stream_size) * (data_width == 16 ? 2 : 1);
  if (!Check::bytes(function, stream, count, "stream"))
    return INTERFACE_RET_ERROR;
  // The four words not listed are zero and pad the record to its full length. The cast loses
  // nothing, because the check above limits count to 0x7FFFFFFF.
  KrWord record[8] = {device_address, addr_width, data_address, static_cast<KrWord>(count)};
  static_assert(sizeof record == 32);
  // The stream travels in the receive fields for both directions, so for REQUEST_WRITE_I2C rx_data
  // is the source of the bytes and rx_len their number.
  return send_exec_cmd_seq(id, sizeof record, reinterpret_cast<const KrStreamElement*>(record),
                           static_cast<KrWord>(count), stream);
}

} // namespace

// Completes the header of an assembled sequence, sends it and logs both directions. The checks
// come first because the header is written into the script's own buffer.
Interface_Ret script_request_execute_sequence(Sequence_Request* req, Sequence_Response* rsp) {
  if (!valid_sequence(req, rsp))
    return INTERFACE_RET_ERROR;
  // The handler gets the script's receive buffer together with rx_required as its length, so the
  // buffer must hold at least that many bytes.
  if (rsp->rx_buf_size < req->rx_required)
    return INTERFACE_RET_ERROR_BUFFER_TOO_SMALL;
  const KrWord length = req->tx_used - header_size;
  std::uint8_t* header = req->tx_buf;
  header[0] = CMD_ID_SEQ;
  header[1] = 0;
  header[2] = 0;
  header[3] = static_cast<std::uint8_t>(req->num_cmds);
  // The length is stored high byte first: a tx_used of 300 leaves 294, or 0x0126, written as 0x01
  // and 0x26.
  header[4] = static_cast<std::uint8_t>(length >> 8);
  header[5] = static_cast<std::uint8_t>(length);
  // send repeats this test, but asking here keeps the packet dump out of the log when there is no
  // handler to send it to.
  if (!Script_Request::handler_set())
    return INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
  {
    Debug_Log_Line line = log_line();
    line << "Sequence:commands:";
    dump_sequence_packet(line, req->tx_buf, req->tx_used);
    line << '\n';
  }
  const Interface_Ret result =
      send_exec_cmd_seq(REQUEST_EXEC_CMD_SEQ, req->tx_used, req->tx_buf, req->rx_required, rsp->rx_buf);
  // The receive buffer is dumped whatever the result, so after a failed request the line shows
  // what the buffer holds at that point, not necessarily a reply.
  Debug_Log_Line line = log_line();
  line << "Sequence:return:";
  dump_byte_stream(line, rsp->rx_buf, req->rx_required);
  line << '\n';
  return result;
}

// A null tx_data is accepted only with a length of 0. The bytes are logged before the request goes
// out, so the dump appears even when the transfer then fails.
Interface_Ret script_request_bulk_usb_tx(KrWord endpoint, KrWord tx_len, const KrStreamElement* tx_data) {
  if (!Check::bytes("script_request_bulk_usb_tx", tx_data, tx_len, "tx_data"))
    return INTERFACE_RET_ERROR;
  if (!Script_Request::handler_set())
    return INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
  {
    Debug_Log_Line line = log_line();
    line << "BULK_TX:";
    dump_byte_stream(line, tx_data, tx_len);
    line << '\n';
  }
  const Script_Dll_Interface& binding = script_dll_interface();
  Request_Message message{};
  message.id = REQUEST_BULK_USB_TX;
  message.data.bulk_usb_tx = {binding.cur_board_handle, binding.cur_dut_handle, endpoint, tx_len, tx_data};
  Request_Response response{};
  return Script_Request::send(message, response);
}

// Nothing is logged ahead of the request, so the handler test inside send is enough here. The
// received bytes are dumped only on success, as rx_data need not hold a reply otherwise.
Interface_Ret script_request_bulk_usb_rx(KrWord endpoint, KrWord rx_len, KrStream rx_data) {
  if (!Check::bytes("script_request_bulk_usb_rx", rx_data, rx_len, "rx_data"))
    return INTERFACE_RET_ERROR;
  const Script_Dll_Interface& binding = script_dll_interface();
  Request_Message message{};
  message.id = REQUEST_BULK_USB_RX;
  message.data.bulk_usb_rx = {binding.cur_board_handle, binding.cur_dut_handle, endpoint, rx_len, rx_data};
  Request_Response response{};
  const Interface_Ret result = Script_Request::send(message, response);
  if (result == INTERFACE_RET_OK) {
    Debug_Log_Line line = log_line();
    line << "BULK_RX:";
    dump_byte_stream(line, rx_data, rx_len);
    line << '\n';
  }
  return result;
}

// A null pointer means there is nothing to fetch: the answer is OK, with no log entry and no
// request, unlike the functions that refuse a null argument.
Interface_Ret script_request_get_fpga_clock_counts(KrDouble* fpga_clock_counts) {
  if (!fpga_clock_counts)
    return INTERFACE_RET_OK;
  // Returning here leaves the caller's variable untouched when no handler is set; once a request
  // has been made, it is overwritten even if the handler reports an error, so callers go by the
  // result.
  if (!Script_Request::handler_set())
    return INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
  const Script_Dll_Interface& binding = script_dll_interface();
  Request_Message message{};
  message.id = REQUEST_GET_CLOCK_COUNTS;
  message.data.get_clock_counts = {binding.cur_board_handle, binding.cur_dut_handle};
  Request_Response response{};
  const Interface_Ret result = Script_Request::send(message, response);
  *fpga_clock_counts = response.fpga_clock_counts;
  return result;
}

Interface_Ret script_request_reset_fpga() {
  const Script_Dll_Interface& binding = script_dll_interface();
  Request_Message message{};
  message.id = REQUEST_RESET;
  message.data.reset = {binding.cur_board_handle, binding.cur_dut_handle};
  Request_Response response{};
  return Script_Request::send(message, response);
}

// The caller's response is written only when the handler succeeds, and is reduced to 0 or 1: an
// answer of 5 is stored as 1. On a failure it keeps its earlier value.
Interface_Ret script_request_propogate_event(const Kr_Dll_Event_Param* param, KrWord* response) {
  log_line() << "DLL Event being propogated.\n";
  if (!Check::present("script_request_propogate_event", param, "param") ||
      !Check::present("script_request_propogate_event", response, "response"))
    return INTERFACE_RET_ERROR;
  if (!Script_Request::handler_set())
    return INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET;
  const Script_Dll_Interface& binding = script_dll_interface();
  Request_Message message{};
  message.id = REQUEST_PROPAGATE_EVENT;
  message.data.propagate_event = {binding.cur_board_handle, binding.cur_dut_handle, param};
  Request_Response answer{};
  const Interface_Ret result = Script_Request::send(message, answer);
  if (result != INTERFACE_RET_OK) {
    log_line() << "request_handler failed.\n";
    return result;
  }
  *response = answer.response ? 1 : 0;
  return INTERFACE_RET_OK;
}

// The wait is sent as a one-item sequence. It has no reply to decode, so the reading step simply
// answers OK.
Interface_Ret script_request_wait(KrWord ms) {
  return one_item_sequence([&](Sequence_Request* req) { return script_seq_add_cmd_wait(req, ms); },
                           [](Sequence_Response*) { return INTERFACE_RET_OK; });
}

// The pointer is checked before the sequence is built, so a null one causes no request. The value
// is fetched from the reply only after adding and sending have both succeeded.
Interface_Ret script_request_mm_rd(KrWord sfr, KrWord addr, KrWord* value) {
  if (!Check::present("script_request_mm_rd", value, "value"))
    return INTERFACE_RET_ERROR;
  return one_item_sequence([&](Sequence_Request* req) { return script_seq_add_cmd_mm_rd(req, sfr, addr); },
                           [&](Sequence_Response* rsp) { return script_seq_get_return_cmd_mm_rd(rsp, value); });
}

// No value comes back from a write, so OK means that the item was added and the handler accepted
// the sequence.
Interface_Ret script_request_mm_wr(KrWord sfr, KrWord addr, KrWord value) {
  return one_item_sequence([&](Sequence_Request* req) { return script_seq_add_cmd_mm_wr(req, sfr, addr, value); },
                           [](Sequence_Response*) { return INTERFACE_RET_OK; });
}

// stream_size counts elements, not bytes, when data_width is 16: reading 8 such values needs a
// stream of 16 bytes.
Interface_Ret script_i2c_rd(KrWord device_address, KrWord data_address, KrWord addr_width, KrWord data_width,
                            KrStream stream, KrWord stream_size) {
  return i2c_request("script_i2c_rd", REQUEST_READ_I2C, device_address, data_address, addr_width, data_width, stream,
                     stream_size);
}

// A write travels like a read: the record names the device and the address,
// and the stream holds the bytes to write.
Interface_Ret script_i2c_wr(KrWord device_address, KrWord data_address, KrWord addr_width, KrWord data_width,
                            KrStream stream, KrWord stream_size) {
  return i2c_request("script_i2c_wr", REQUEST_WRITE_I2C, device_address, data_address, addr_width, data_width, stream,
                     stream_size);
}
