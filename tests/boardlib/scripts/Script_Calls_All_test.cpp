// A compiled board script that calls every group of the library's script
// functions through the engine: it builds against the script interface
// header alone, and its requests reach the engine's handler in order.
#include "boardlib/include/rsp_def.h"
#include "boardlib/scripts/Script_Engine.h"
#include "tests/boardlib/log/Log_Test_Support.h"
#include "tests/boardlib/scripts/Script_Test_Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// C linkage and default visibility keep the name unmangled and exportable from the test program,
// so separately loaded code can bind to it.
extern "C" __attribute__((visibility("default"))) void test_mark(const char*) {}

namespace {

struct Seen {
  Request_Id id;
  KrHandle board;
  KrHandle dut;
};
// The handler is a plain function registered with a null context, so it leaves its findings in
// these variables for the test to read once the script has run. Nothing clears seen; a further
// test using the handler would have to do so first.
std::vector<Seen> seen;
std::string changed_caption;
KrWord changed_items = 0;

Interface_Ret answering_handler(Request_Handler_Data, Request_Message* message, Request_Response* response) {
  const Request_Payload& p = message->data;
  // The handles are read through the reset member whatever the request id is, so the board and dut
  // checks hold only if each payload keeps its two handles in that same place.
  seen.push_back({message->id, p.reset.handle_board, p.reset.handle_dut});
  switch (message->id) {
  case REQUEST_EXEC_CMD_SEQ: {
    const std::uint8_t reply[] = {1, 2, 3, 4, 5, 6};
    // The last byte of the buffer is kept for the status, hence i + 1 < rx_len. With rx_len 4 the
    // loop writes 1, 2, 3 and RSP_SUCCESS goes to index 3. The length must be at least 1.
    for (KrWord i = 0; i + 1 < p.exec_cmd_seq.rx_len && i < sizeof reply; ++i)
      p.exec_cmd_seq.rx_data[i] = reply[i];
    p.exec_cmd_seq.rx_data[p.exec_cmd_seq.rx_len - 1] = RSP_SUCCESS;
    break;
  }
  case REQUEST_BULK_USB_RX:
    p.bulk_usb_rx.rx_data[0] = RSP_SUCCESS;
    break;
  case REQUEST_GET_CLOCK_COUNTS:
    response->fpga_clock_counts = 50.0;
    break;
  case REQUEST_PROPAGATE_EVENT:
    response->response = true;
    break;
  case REQUEST_PROPAGATE_GUI_CHANGED: {
    const KrControlDefinition* definition = p.propagate_gui_changed.control_def;
    // Copying the caption into a std::string keeps the later check independent of how long the
    // script's definition lives.
    changed_caption = definition->ComboBox.Caption;
    changed_items = definition->ComboBox.ItemCount;
    break;
  }
  default:
    break;
  }
  return INTERFACE_RET_OK;
}

TEST(Script_Calls_All, AScriptUsingEveryGroupBuildsAndRuns) {
  kr::test::Script_Test_Image image;
  Script_Engine& engine = Script_Engine::instance();
  kr::test::Log_Capture log(KR_DEBUG_MODULE_SCRIPT);
  // Must follow the capture's construction, because that constructor switches the modules off
  // before it turns on its own one.
  Debug_Log::instance().set_module(KR_DEBUG_MODULE_SCRIPT_EP, true);
  image.start(engine);
  engine.set_request_handler(nullptr, answering_handler);
  Cypress_Eeprom eeprom{};
  constexpr KrHandle board = 2;
  ASSERT_EQ(engine.init_board(&eeprom, board, image.pattern("calls_all", ".brd.cpp"), image.path("calls_all.brd.cpp")),
            0)
      << log.text();
  ASSERT_EQ(engine.execute_board_initialization(board), 0) << log.text();

  // The whole sequence is compared, so a missing, extra or reordered request fails the test, not
  // just a wrong one.
  const std::vector<Request_Id> expected = {REQUEST_EXEC_CMD_SEQ, REQUEST_BULK_USB_TX,
                                            REQUEST_BULK_USB_RX,  REQUEST_GET_CLOCK_COUNTS,
                                            REQUEST_RESET,        REQUEST_PROPAGATE_EVENT,
                                            REQUEST_EXEC_CMD_SEQ, REQUEST_EXEC_CMD_SEQ,
                                            REQUEST_EXEC_CMD_SEQ, REQUEST_READ_I2C,
                                            REQUEST_WRITE_I2C,    REQUEST_BULK_USB_TX,
                                            REQUEST_BULK_USB_RX,  REQUEST_PROPAGATE_GUI_CHANGED};
  std::vector<Request_Id> ids;
  for (const Seen& s : seen) {
    ids.push_back(s.id);
    EXPECT_EQ(s.board, board);
    EXPECT_EQ(s.dut, 0xFFFFFFFFu) << "a board-level entry";
  }
  EXPECT_EQ(ids, expected) << log.text();
  EXPECT_EQ(changed_caption, "Mode");
  EXPECT_EQ(changed_items, 3u);

  const std::string text = log.text();
  EXPECT_NE(text.find(":SCRIPT:calls_all: debug 7 1.2.3.4 INTERFACE_RET_ERROR_FATAL\n"), std::string::npos) << text;
  EXPECT_NE(text.find(":SCRIPT:INTERFACE_RET_ERROR_BUFFER_TOO_SMALL:calls_all: 5\n"), std::string::npos);
  EXPECT_NE(text.find("script file name refused: ../outside.cpp"), std::string::npos);
  EXPECT_EQ(engine.end_board(board), 0);
}

} // namespace
