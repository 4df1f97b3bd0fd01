// The requests scripts send, checked against a recording handler: the
// message each builds, what it logs, and what it answers.
#include "krdll/api/script_dll_interface.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using kr::test::DebugLogCapture;

// The fixture installs both handles before each test, and the first test expects them at the front
// of each payload. Tests that need no particular board rely on them too.
constexpr KrWord board = 3;
// All 32 bits are set, so a handle that was narrowed on its way into the payload would no longer
// compare equal.
constexpr KrWord dut = 0xFFFFFFFF;

// Records every request and answers as configured: reply bytes go into the
// receive buffer of sequence, bulk receive and I2C requests.
struct Recorder {
  // One request as the handler saw it. The message is copied by value, but the pointers inside it
  // still refer to the caller's buffers.
  struct Seen {
    Request_Message message;
    // The transmitted bytes are copied while the handler runs, because the caller may reuse or
    // release its buffer before the test looks at them.
    Bytes sent;
  };
  std::vector<Seen> seen;
  // Stays in force for later requests until a test changes it. The reply is delivered and the
  // request recorded even when this is an error, so tests can tell a refused call from a failed
  // one.
  Interface_Ret result = INTERFACE_RET_OK;
  // Copied up to the shorter of its own size and the receive length. A shorter reply leaves the
  // rest of the caller's buffer as it was, a longer one is cut off.
  Bytes reply;
  bool confirm = false;
  KrDouble counts = 0;

  // Static so that it can be registered as a plain callback. The recorder travels as the data
  // pointer given at registration and is cast back here. The response must arrive cleared, since
  // only two request kinds fill a field in it.
  static Interface_Ret handle(Request_Handler_Data data, Request_Message* message, Request_Response* response) {
    auto* self = static_cast<Recorder*>(data);
    EXPECT_FALSE(response->response) << "every request starts with a cleared response";
    EXPECT_EQ(response->fpga_clock_counts, 0.0);
    Seen seen{*message, {}};
    const Request_Payload& p = message->data;
    // The id decides which payload member is read. Sequence and I2C requests share the
    // exec_cmd_seq member, so one branch serves all three.
    switch (message->id) {
    case REQUEST_EXEC_CMD_SEQ:
    case REQUEST_READ_I2C:
    case REQUEST_WRITE_I2C:
      seen.sent.assign(p.exec_cmd_seq.tx_data, p.exec_cmd_seq.tx_data + p.exec_cmd_seq.tx_len);
      // Both bounds are needed: the reply may be longer than the buffer the caller offered, and
      // the buffer longer than the reply.
      for (std::size_t i = 0; i < self->reply.size() && i < p.exec_cmd_seq.rx_len; ++i)
        p.exec_cmd_seq.rx_data[i] = self->reply[i];
      break;
    case REQUEST_BULK_USB_TX:
      seen.sent.assign(p.bulk_usb_tx.tx_data, p.bulk_usb_tx.tx_data + p.bulk_usb_tx.tx_len);
      break;
    case REQUEST_BULK_USB_RX:
      for (std::size_t i = 0; i < self->reply.size() && i < p.bulk_usb_rx.rx_len; ++i)
        p.bulk_usb_rx.rx_data[i] = self->reply[i];
      break;
    case REQUEST_GET_CLOCK_COUNTS:
      response->fpga_clock_counts = self->counts;
      break;
    case REQUEST_PROPAGATE_EVENT:
      response->response = self->confirm;
      break;
    default:
      break;
    }
    // Recorded last, and whatever the result, so the size of seen is the number of requests that
    // reached the handler.
    self->seen.push_back(seen);
    return self->result;
  }
};

// Connects the script functions to a fresh recorder for each test. Handler and handles are state
// held behind the interface, not in the fixture, so they have to be set and removed around every
// test.
class Script_Request_Functions : public ::testing::Test {
protected:
  void SetUp() override {
    script_dll_interface_set_request_handler(&recorder, &Recorder::handle);
    script_dll_interface_set_board_dut(board, dut);
  }
  // The recorder goes away with the fixture, so its address must not stay registered after the
  // test.
  void TearDown() override { script_dll_interface_set_request_handler(nullptr, nullptr); }

  Recorder recorder;
};

TEST_F(Script_Request_Functions, EveryRequestKindReachesTheHandlerForTheCurrentBoardAndDut) {
  std::uint8_t tx[16] = {};
  std::uint8_t rx[16] = {};
  Sequence_Request req{};
  Sequence_Response rsp{};
  KrDouble counts = 0;
  KrWord confirmed = 7;
  Kr_Dll_Event_Param event{};
  KrControlDefinition control{};
  std::uint8_t bulk[3] = {1, 2, 3};
  std::uint8_t i2c[4] = {};
  // A call and the id it must send. The call is stored as a function because both loops below run
  // it.
  struct Case {
    const char* name;
    std::function<Interface_Ret()> call;
    Request_Id id;
  };
  // Each entry sends exactly one request, which the first loop asserts. Pin configuration is left
  // out because it sends two when the first succeeds.
  const std::vector<Case> cases = {
      {"sequence",
       [&] {
         // Runs inside the call so that the second loop also starts from an empty sequence instead
         // of the records left by the first.
         script_seq_init(&req, &rsp, tx, sizeof tx, rx, sizeof rx);
         return script_request_execute_sequence(&req, &rsp);
       },
       REQUEST_EXEC_CMD_SEQ},
      {"bulk tx", [&] { return script_request_bulk_usb_tx(1, 3, bulk); }, REQUEST_BULK_USB_TX},
      {"bulk rx", [&] { return script_request_bulk_usb_rx(2, 3, bulk); }, REQUEST_BULK_USB_RX},
      {"clock counts", [&] { return script_request_get_fpga_clock_counts(&counts); }, REQUEST_GET_CLOCK_COUNTS},
      {"reset", [] { return script_request_reset_fpga(); }, REQUEST_RESET},
      {"event", [&] { return script_request_propogate_event(&event, &confirmed); }, REQUEST_PROPAGATE_EVENT},
      {"gui change", [&] { return script_request_gui_control_changed(1, 2, &control); }, REQUEST_PROPAGATE_GUI_CHANGED},
      {"wait", [] { return script_request_wait(5); }, REQUEST_EXEC_CMD_SEQ},
      {"mm wr", [] { return script_request_mm_wr(0, 1, 2); }, REQUEST_EXEC_CMD_SEQ},
      {"i2c rd", [&] { return script_i2c_rd(0x50, 0x10, 8, 8, i2c, 4); }, REQUEST_READ_I2C},
      {"i2c wr", [&] { return script_i2c_wr(0x50, 0x10, 8, 8, i2c, 4); }, REQUEST_WRITE_I2C},
  };
  for (const Case& c : cases) {
    // Without this the count and index 0 would refer to the requests of earlier cases.
    recorder.seen.clear();
    EXPECT_EQ(c.call(), INTERFACE_RET_OK) << c.name;
    ASSERT_EQ(recorder.seen.size(), 1u) << c.name;
    const Request_Message& m = recorder.seen[0].message;
    EXPECT_EQ(m.id, c.id) << c.name;
    // Every payload starts with the two handles.
    EXPECT_EQ(m.data.reset.handle_board, board) << c.name;
    EXPECT_EQ(m.data.reset.handle_dut, dut) << c.name;
  }
  // The same calls run again with a handler that refuses them, which shows that no request kind
  // swallows the error code.
  recorder.result = INTERFACE_RET_ERROR;
  for (const Case& c : cases)
    EXPECT_EQ(c.call(), INTERFACE_RET_ERROR) << c.name << ": the handler's failure is answered";
}

// Buffers and records are passed on by address, so the handler works directly on the script's own
// memory. The comparisons of pointers below hold the functions to that.
TEST_F(Script_Request_Functions, PayloadsCarryTheScriptsValues) {
  std::uint8_t data[4] = {9, 8, 7, 6};
  Kr_Dll_Event_Param event{};
  KrWord confirmed = 0;
  KrControlDefinition control{};
  ASSERT_EQ(script_request_bulk_usb_tx(1, 4, data), INTERFACE_RET_OK);
  ASSERT_EQ(script_request_bulk_usb_rx(2, 3, data), INTERFACE_RET_OK);
  ASSERT_EQ(script_request_propogate_event(&event, &confirmed), INTERFACE_RET_OK);
  ASSERT_EQ(script_request_gui_control_changed(4, 5, &control), INTERFACE_RET_OK);
  ASSERT_EQ(recorder.seen.size(), 4u);
  // A reference into the recorded vector. It stays valid only because no further request is sent
  // in this test, as another push_back could move the elements.
  const Request_Payload& tx = recorder.seen[0].message.data;
  EXPECT_EQ(tx.bulk_usb_tx.endpoint, 1u);
  EXPECT_EQ(recorder.seen[0].sent, (Bytes{9, 8, 7, 6}));
  const Request_Payload& rx = recorder.seen[1].message.data;
  EXPECT_EQ(rx.bulk_usb_rx.endpoint, 2u);
  EXPECT_EQ(rx.bulk_usb_rx.rx_len, 3u);
  // The script's own array is the receive buffer, so the answer lands there without a further copy
  // step.
  EXPECT_EQ(rx.bulk_usb_rx.rx_data, data);
  EXPECT_EQ(recorder.seen[2].message.data.propagate_event.param, &event);
  const Request_Payload_Propagate_Gui_Changed& change = recorder.seen[3].message.data.propagate_gui_changed;
  EXPECT_EQ(change.tab_index, 4u);
  EXPECT_EQ(change.control_index, 5u);
  EXPECT_EQ(change.control_def, &control);
}

TEST_F(Script_Request_Functions, EventConfirmationAndClockCountComeBackFromTheBoardSide) {
  Kr_Dll_Event_Param event{};
  // 7 is neither of the two answers 0 and 1, so it shows whether a call wrote the output at all.
  KrWord confirmed = 7;
  recorder.confirm = true;
  EXPECT_EQ(script_request_propogate_event(&event, &confirmed), INTERFACE_RET_OK);
  EXPECT_EQ(confirmed, 1u);
  recorder.confirm = false;
  EXPECT_EQ(script_request_propogate_event(&event, &confirmed), INTERFACE_RET_OK);
  EXPECT_EQ(confirmed, 0u) << "an event the board side does not confirm";

  // The capture starts here so that the event line below is looked for in the log of the failing
  // call, not of the two successful ones.
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  recorder.result = INTERFACE_RET_ERROR;
  confirmed = 7;
  EXPECT_EQ(script_request_propogate_event(&event, &confirmed), INTERFACE_RET_ERROR);
  // A failed request leaves the output alone, so a script must check the return value before it
  // uses the confirmation.
  EXPECT_EQ(confirmed, 7u);
  // The spelling is part of the logged text and has to match it letter by letter.
  EXPECT_NE(log.text().find(":SCRIPT:DLL Event being propogated.\n"), std::string::npos);
  EXPECT_NE(log.text().find(":SCRIPT:request_handler failed.\n"), std::string::npos);

  recorder.result = INTERFACE_RET_OK;
  recorder.counts = 1234.5;
  KrDouble counts = 0;
  EXPECT_EQ(script_request_get_fpga_clock_counts(&counts), INTERFACE_RET_OK);
  EXPECT_EQ(counts, 1234.5);

  // Clears the earlier requests so that an empty list proves the null pointer was handled before
  // the handler was reached. The answer is still INTERFACE_RET_OK.
  recorder.seen.clear();
  EXPECT_EQ(script_request_get_fpga_clock_counts(nullptr), INTERFACE_RET_OK);
  EXPECT_TRUE(recorder.seen.empty()) << "a null clock pointer asks nothing";
}

TEST_F(Script_Request_Functions, WithoutAHandlerNothingIsSentAndNoOutputWritten) {
  script_dll_interface_set_request_handler(nullptr, nullptr);
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  std::uint8_t tx[16] = {};
  std::uint8_t rx[16] = {};
  Sequence_Request req{};
  Sequence_Response rsp{};
  // Setting up a sequence fills the records only and needs no handler, so it succeeds here and the
  // refusal below comes from sending.
  ASSERT_EQ(script_seq_init(&req, &rsp, tx, sizeof tx, rx, sizeof rx), INTERFACE_RET_OK);
  // The three outputs start at 3, a value they must still hold after every call was refused.
  KrDouble counts = 3;
  KrWord confirmed = 3;
  KrWord value = 3;
  Kr_Dll_Event_Param event{};
  std::uint8_t bytes[4] = {};
  // Two header bytes and one pin pair, 2 + 2 * 1 = 4. The length agrees with the pin count, so the
  // call gets past its format check and fails on the missing handler.
  std::uint8_t pins[4] = {0, 0, PIN_CONF_DONE, 0};
  const std::vector<std::function<Interface_Ret()>> calls = {
      [] { return script_request_reset_fpga(); },
      [&] { return script_request_execute_sequence(&req, &rsp); },
      [&] { return script_request_bulk_usb_tx(1, 4, bytes); },
      [&] { return script_request_bulk_usb_rx(1, 4, bytes); },
      [&] { return script_request_get_fpga_clock_counts(&counts); },
      [&] { return script_request_propogate_event(&event, &confirmed); },
      [] { return script_request_gui_control_changed(0, 0, nullptr); },
      [] { return script_request_wait(1); },
      [&] { return script_request_mm_rd(0, 0, &value); },
      [] { return script_request_mm_wr(0, 0, 0); },
      [&] { return script_i2c_rd(0x50, 0, 8, 8, bytes, 4); },
      [&] { return script_i2c_wr(0x50, 0, 8, 8, bytes, 4); },
      [&] { return script_request_pin_configure(pins, 4, 1); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i)
    EXPECT_EQ(calls[i](), INTERFACE_RET_ERROR_REQUEST_HANDLER_NOT_SET) << "call " << i;
  EXPECT_EQ(counts, 3.0);
  EXPECT_EQ(confirmed, 3u);
  EXPECT_EQ(value, 3u);
  const std::string text = log.text();
  std::size_t lines = 0;
  // Counts the log lines, resuming one character after each hit. One line per call also shows that
  // calls which would send several requests stop at the first refusal.
  for (std::size_t at = text.find("request_handler NOT set.\n"); at != std::string::npos;
       at = text.find("request_handler NOT set.\n", at + 1))
    ++lines;
  EXPECT_EQ(lines, calls.size()) << text;
}

TEST_F(Script_Request_Functions, SequenceGetsItsHeaderAndTheReplyOnlyWithARoomyBuffer) {
  // Large enough for the last part of the test, which needs 6 header bytes and 300 item bytes.
  std::array<std::uint8_t, 320> tx{};
  std::array<std::uint8_t, 8> rx{};
  Sequence_Request req{};
  Sequence_Response rsp{};
  // The response is told of 4 bytes although the array holds 8, so the size can be raised later
  // without another buffer.
  ASSERT_EQ(script_seq_init(&req, &rsp, tx.data(), tx.size(), rx.data(), 4), INTERFACE_RET_OK);
  ASSERT_EQ(script_seq_add_cmd_mm_rd(&req, 0, 0x10), INTERFACE_RET_OK);
  // A marker where the header's first byte goes. It shows that the reply size is checked before
  // anything is written into the packet.
  tx[0] = 0xEE;
  // The data comes low byte first and reads as 0x12345678, followed by the status byte.
  recorder.reply = {0x78, 0x56, 0x34, 0x12, RSP_SUCCESS};
  EXPECT_EQ(script_request_execute_sequence(&req, &rsp), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL)
      << "5 reply bytes into a 4-byte buffer";
  EXPECT_EQ(tx[0], 0xEE) << "the header stays unwritten";
  EXPECT_TRUE(recorder.seen.empty());

  // Raising the size in the record is enough: the refused call left the sequence intact, so it can
  // be sent again without rebuilding it. The bound is inclusive, as 5 bytes are needed.
  rsp.rx_buf_size = 5;
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  ASSERT_EQ(script_request_execute_sequence(&req, &rsp), INTERFACE_RET_OK);
  // Byte 3 holds the number of items and bytes 4 and 5 the length of the items without the header:
  // 12 - 6 = 6.
  EXPECT_EQ(Bytes(tx.begin(), tx.begin() + 6), (Bytes{CMD_ID_SEQ, 0, 0, 1, 0, 6}));
  const Request_Payload_Exec_Cmd_Seq& p = recorder.seen.at(0).message.data.exec_cmd_seq;
  EXPECT_EQ(p.tx_len, 12u);
  EXPECT_EQ(p.tx_data, tx.data());
  EXPECT_EQ(p.rx_len, 5u);
  EXPECT_EQ(p.rx_data, rx.data());
  KrWord value = 0;
  EXPECT_EQ(script_seq_get_return_cmd_mm_rd(&rsp, &value), INTERFACE_RET_OK);
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_NE(log.text().find(":SCRIPT:Sequence:commands:num_bytes:12\n"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find(":SCRIPT:Sequence:return:num_bytes:5\n"), std::string::npos);

  // Items of 300 bytes: the length goes high byte first.
  ASSERT_EQ(script_seq_init(&req, &rsp, tx.data(), tx.size(), rx.data(), rx.size()), INTERFACE_RET_OK);
  // Each of these writes takes 10 bytes, so 30 of them make 300, which is 1 * 256 + 44. They add
  // no reply data, so the receive buffer needs room for the status byte only.
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(script_seq_add_cmd_mm_wr(&req, 0, i, i), INTERFACE_RET_OK);
  ASSERT_EQ(script_request_execute_sequence(&req, &rsp), INTERFACE_RET_OK);
  EXPECT_EQ(Bytes(tx.begin(), tx.begin() + 6), (Bytes{5, 0, 0, 30, 1, 44}));
}

// These calls build, send and read a sequence of one item by themselves. The expected packets are
// the 6 header bytes followed by that item.
TEST_F(Script_Request_Functions, OneItemRequestsSendTheirItemAndReadTheReply) {
  recorder.reply = {0xEF, 0xBE, 0xAD, 0xDE, RSP_SUCCESS};
  KrWord value = 0;
  ASSERT_EQ(script_request_mm_rd(1, 0x400, &value), INTERFACE_RET_OK);
  EXPECT_EQ(value, 0xDEADBEEFu);
  ASSERT_EQ(script_request_wait(1000), INTERFACE_RET_OK);
  ASSERT_EQ(script_request_mm_wr(0, 0x10, 0x55), INTERFACE_RET_OK);
  ASSERT_EQ(recorder.seen.size(), 3u);
  // The address 0x400 goes low byte first as 00 04 00 00, whereas the item length 6 in the header
  // goes high byte first.
  EXPECT_EQ(recorder.seen[0].sent, (Bytes{5, 0, 0, 1, 0, 6, 8, 1, 0x00, 0x04, 0, 0}));
  EXPECT_EQ(recorder.seen[0].message.data.exec_cmd_seq.rx_len, 5u);
  // The wait count goes high byte first, unlike addresses: 1000 = 3 * 256 + 232, which is 03 E8.
  EXPECT_EQ(recorder.seen[1].sent, (Bytes{5, 0, 0, 1, 0, 3, 10, 0x03, 0xE8}));
  EXPECT_EQ(recorder.seen[2].sent, (Bytes{5, 0, 0, 1, 0, 10, 9, 0, 0x10, 0, 0, 0, 0x55, 0, 0, 0}));

  recorder.result = INTERFACE_RET_ERROR;
  // The recorder still delivers its reply on failure, so an unchanged 3 means the buffer was not
  // decoded after the error.
  value = 3;
  EXPECT_EQ(script_request_mm_rd(1, 0x400, &value), INTERFACE_RET_ERROR);
  EXPECT_EQ(value, 3u) << "a failed request reads nothing";
}

TEST_F(Script_Request_Functions, I2cCarriesItsParameterRecordAndCountsBytes) {
  std::uint8_t stream[8] = {};
  recorder.reply = {1, 2, 3, 4, 5, 6, 7, 8};
  // Four values of 16 bits need 4 * 2 = 8 bytes, which is the exact size of stream.
  ASSERT_EQ(script_i2c_rd(0x50, 0x20, 16, 16, stream, 4), INTERFACE_RET_OK);
  ASSERT_EQ(script_i2c_wr(0x51, 0x21, 8, 8, stream, 3), INTERFACE_RET_OK);
  // One row per request: its index, then the four words expected at the front of the record and,
  // as the last of them, the byte count.
  for (const auto& [index, address, width, data_address, count] :
       {std::tuple{0, 0x50u, 16u, 0x20u, 8u}, std::tuple{1, 0x51u, 8u, 0x21u, 3u}}) {
    const Recorder::Seen& seen = recorder.seen.at(index);
    const Request_Payload_Exec_Cmd_Seq& p = seen.message.data.exec_cmd_seq;
    EXPECT_EQ(p.tx_len, 32u);
    // The words are copied out because a byte vector should not be read through a KrWord pointer.
    // Only the first 16 of the 32 bytes are checked.
    KrWord words[4];
    std::memcpy(words, seen.sent.data(), sizeof words);
    EXPECT_EQ(words[0], address);
    EXPECT_EQ(words[1], width);
    EXPECT_EQ(words[2], data_address);
    EXPECT_EQ(words[3], count) << "16-bit data doubles the byte count";
    // The write uses the receive fields too: they carry its data pointer and byte count, although
    // the bytes travel towards the device.
    EXPECT_EQ(p.rx_len, count);
    EXPECT_EQ(p.rx_data, stream);
  }
  EXPECT_EQ(stream[7], 8) << "the read filled all 8 bytes";
}

TEST_F(Script_Request_Functions, PinConfigurationBuildsItsPacketWithinTheBuffer) {
  // Longer than any size passed below and filled with 0xCC, so a write beyond the stated size
  // would show in the bytes behind it.
  std::array<std::uint8_t, 9> buffer{};
  buffer.fill(0xCC);
  KrWord offset = 0;
  EXPECT_EQ(script_pin_configure_init(buffer.data(), 1, &offset), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  // 7 bytes hold the 2 header bytes and two pins of 2 bytes each. The one byte left over is too
  // short for a third.
  ASSERT_EQ(script_pin_configure_init(buffer.data(), 7, &offset), INTERFACE_RET_OK);
  EXPECT_EQ(offset, 2u);
  EXPECT_EQ(buffer[0], 0xCC) << "init writes nothing";
  ASSERT_EQ(script_pin_configure_add_pin(buffer.data(), 7, &offset, PIN_CONF_DONE, PIN_PORT_ID_C, 5, 1),
            INTERFACE_RET_OK);
  ASSERT_EQ(script_pin_configure_add_pin(buffer.data(), 7, &offset, 13, PIN_PORT_ID_A, 9, 0), INTERFACE_RET_OK);
  EXPECT_EQ(script_pin_configure_add_pin(buffer.data(), 7, &offset, 14, 0, 0, 0), INTERFACE_RET_ERROR_BUFFER_TOO_SMALL)
      << "offset 6 plus 2 exceeds 7";
  EXPECT_EQ(offset, 6u);
  EXPECT_EQ(buffer[6], 0xCC);
  // 6 + 2 = 8 fits exactly. The refused attempt left the offset at 6, so the pin can simply be
  // added again with the larger size.
  ASSERT_EQ(script_pin_configure_add_pin(buffer.data(), 8, &offset, 14, PIN_PORT_ID_E, 7, 0), INTERFACE_RET_OK);
  // The second byte of a pair packs the rest: 0x6A is 64 for output, 5 * 8 for the bit and 2 for
  // the port. Of bit 9 only the low three bits remain, 9 & 7 = 1, which gives 0x08.
  EXPECT_EQ(Bytes(buffer.begin() + 2, buffer.begin() + 8), (Bytes{PIN_CONF_DONE, 0x6A, 13, 0x08, 14, 0x3C}));

  recorder.reply = {RSP_SUCCESS};
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  // The length must agree with the pin count, 2 + 2 * 3 = 8. The two header bytes are filled in by
  // this call, which is why init could leave them alone.
  ASSERT_EQ(script_request_pin_configure(buffer.data(), 8, 3), INTERFACE_RET_OK);
  EXPECT_EQ(buffer[0], CMD_ID_PIN_CONFIG);
  EXPECT_EQ(buffer[1], 3);
  // One configuration is two requests: the packet goes out on endpoint 1, then a single status
  // byte is read from endpoint 0.
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(recorder.seen[0].message.id, REQUEST_BULK_USB_TX);
  EXPECT_EQ(recorder.seen[0].message.data.bulk_usb_tx.endpoint, 1u);
  EXPECT_EQ(recorder.seen[0].sent, Bytes(buffer.begin(), buffer.begin() + 8));
  EXPECT_EQ(recorder.seen[1].message.id, REQUEST_BULK_USB_RX);
  EXPECT_EQ(recorder.seen[1].message.data.bulk_usb_rx.endpoint, 0u);
  EXPECT_EQ(recorder.seen[1].message.data.bulk_usb_rx.rx_len, 1u);
  EXPECT_NE(log.text().find(":SCRIPT:Pin configuration:Num pins:3\n"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("[port:C bit:5 output:yes]"), std::string::npos);
}

TEST_F(Script_Request_Functions, PinConfigurationFailuresNameTheirCause) {
  std::uint8_t buffer[8] = {};
  // One way to fail, with the log text and the number of requests that tell it apart. The return
  // code alone cannot, as all the cases expect the same one.
  struct Case {
    const char* name;
    KrWord tx_size;
    KrWord num_pins;
    Interface_Ret handler_result;
    Bytes status;
    Interface_Ret expected;
    const char* text;
    std::size_t requests;
  };
  // Two pins need 2 + 2 * 2 = 6 bytes, not 8. For 256 pins the length does agree, but the count
  // has no room in one byte; the buffer is far shorter than claimed, so the refusal must come
  // before it is read. A bad status takes both requests, a failed transfer stops after the first.
  const std::vector<Case> cases = {
      {"length mismatch",
       8,
       2,
       INTERFACE_RET_OK,
       {RSP_SUCCESS},
       INTERFACE_RET_ERROR,
       "pin configure command formatted incorrectly\n",
       0},
      {"more pins than the count byte holds",
       2 + 2 * 256,
       256,
       INTERFACE_RET_OK,
       {RSP_SUCCESS},
       INTERFACE_RET_ERROR,
       "pin configure command formatted incorrectly\n",
       0},
      {"firmware error",
       8,
       3,
       INTERFACE_RET_OK,
       {RSP_SUCCESS + 1},
       INTERFACE_RET_ERROR,
       "send_cmd: firmware returned error\n",
       2},
      {"transfer failure",
       8,
       3,
       INTERFACE_RET_ERROR,
       {RSP_SUCCESS},
       INTERFACE_RET_ERROR,
       "send_cmd: bulk tx failed\n",
       1},
  };
  for (const Case& c : cases) {
    recorder.seen.clear();
    recorder.result = c.handler_result;
    recorder.reply = c.status;
    // A new capture for each case, so that a message logged by an earlier case cannot satisfy the
    // search.
    DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
    EXPECT_EQ(script_request_pin_configure(buffer, c.tx_size, c.num_pins), c.expected) << c.name;
    EXPECT_EQ(recorder.seen.size(), c.requests) << c.name;
    EXPECT_NE(log.text().find(std::string(":SCRIPT:") + c.text), std::string::npos) << c.name << '\n' << log.text();
  }
}

} // namespace
