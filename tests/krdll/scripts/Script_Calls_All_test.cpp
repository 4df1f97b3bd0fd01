// A compiled board script that calls every group of the library's script
// functions through the engine: it builds against the script interface
// header alone, and its requests reach the engine's handler in order.
#include "krdll/api/cmd_def.h"
#include "krdll/api/cmd_seq_def.h"
#include "krdll/api/rsp_def.h"
#include "krdll/scripts/Script_Engine.h"
#include "tests/support/DebugLogCapture.h"
#include "tests/support/ScriptTestImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Exported under its plain C name for code loaded at run time to look up; calls to it have no
// effect here.
extern "C" __attribute__((visibility("default"))) void test_mark(const char*) {}

namespace {

// One request as it reached the handler. The sent bytes are filled in for command sequences only
// and stay empty for the other requests.
struct Seen {
  Request_Id id;
  KrHandle board;
  KrHandle dut;
  std::vector<std::uint8_t> sent;
};
std::vector<Seen> seen;
std::string changed_caption;
KrWord changed_items = 0;

// Stands in for the hardware: it records each request in order and fills in just enough of an
// answer for the script to carry on. Requests without a case of their own are recorded and
// answered with success.
Interface_Ret answering_handler(Request_Handler_Data, Request_Message* message, Request_Response* response) {
  const Request_Payload& p = message->data;
  // The handles are read through the reset member whatever the id, which relies on every payload
  // beginning with the same two handles.
  seen.push_back({message->id, p.reset.handle_board, p.reset.handle_dut, {}});
  switch (message->id) {
  case REQUEST_EXEC_CMD_SEQ: {
    // Copied at once, because the transmit buffer belongs to the caller and may be gone when the
    // test looks at it.
    seen.back().sent.assign(p.exec_cmd_seq.tx_data, p.exec_cmd_seq.tx_data + p.exec_cmd_seq.tx_len);
    const std::uint8_t reply[] = {1, 2, 3, 4, 5, 6};
    // Data fills all but the last byte, which is kept for the status. With rx_len 4 the reply is
    // 1, 2, 3, RSP_SUCCESS. The status write needs rx_len to be at least 1.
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
    // Assigning to a std::string copies the caption, so it can be checked after the script's
    // definition is gone.
    changed_caption = definition->ComboBox.Caption;
    changed_items = definition->ComboBox.ItemCount;
    break;
  }
  default:
    break;
  }
  return INTERFACE_RET_OK;
}

// The image and the engine set up on it are shared by all tests of the suite; only the list of
// requests is cleared between tests.
class Script_Calls_All : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    image = new kr::test::ScriptTestImage;
    image->start(Script_Engine::instance());
    Script_Engine::instance().set_request_handler(nullptr, answering_handler);
  }
  static void TearDownTestSuite() {
    // The engine drops its scripts before the image they were loaded from is deleted.
    Script_Engine::instance().scratch_all();
    delete image;
  }
  void SetUp() override { seen.clear(); }

  // Loads a fixture board script and runs its initialisation.
  static void run_board(const std::string& name, KrHandle board, const kr::test::DebugLogCapture& log) {
    Script_Engine& engine = Script_Engine::instance();
    Cypress_Eeprom eeprom{};
    // A failed ASSERT leaves only this function, not the calling test, so callers still check what
    // was recorded.
    ASSERT_EQ(engine.init_board(&eeprom, board, image->pattern(name, ".brd.cpp"), image->path(name + ".brd.cpp")), 0)
        << log.text();
    ASSERT_EQ(engine.execute_board_initialization(board), 0) << log.text();
    EXPECT_EQ(engine.end_board(board), 0);
  }

  static kr::test::ScriptTestImage* image;
};

kr::test::ScriptTestImage* Script_Calls_All::image = nullptr;

TEST_F(Script_Calls_All, AScriptUsingEveryGroupBuildsAgainstTheInterfaceHeaderAndRuns) {
  kr::test::DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  // Adds the engine's own messages to the captured log, which the failure messages below print.
  Debug_Log::instance().set_module(KR_DEBUG_MODULE_SCRIPT_EP, true);
  constexpr KrHandle board = 2;
  run_board("calls_all", board, log);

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
  // Compares order and number as well as kind, so an extra, missing or swapped request fails.
  EXPECT_EQ(ids, expected) << log.text();
  EXPECT_EQ(changed_caption, "Mode");
  EXPECT_EQ(changed_items, 3u);

  const std::string text = log.text();
  EXPECT_NE(text.find(":SCRIPT:calls_all: debug 7 1.2.3.4 INTERFACE_RET_ERROR_FATAL\n"), std::string::npos) << text;
  EXPECT_NE(text.find(":SCRIPT:INTERFACE_RET_ERROR_BUFFER_TOO_SMALL:calls_all: 5\n"), std::string::npos);
  // A file name that climbs out with ../ has to be refused, and the refusal logged.
  EXPECT_NE(text.find("script file name refused: ../outside.cpp"), std::string::npos);
}

// The common helpers send the packed word most significant bit first: 0x10AB
// over 16 bits goes out as 0x08, 0xD5; a read sends flag and address (0x90
// over 8 bits, out as 0x09) and takes 8 bits back.
TEST_F(Script_Calls_All, CommonSpiHelpersSendTheirWordsAsSequences) {
  kr::test::DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  run_board("spi_user", 3, log);
  // Both entries are indexed below, so the test stops here if either is missing.
  ASSERT_EQ(seen.size(), 2u) << log.text();
  using Bytes = std::vector<std::uint8_t>;
  // After the six-byte header come the items. The header's fourth byte is the number of items and
  // its sixth their total length: one write of 5 bytes here, then a 4-byte write and a 3-byte
  // read, 7 together, below.
  EXPECT_EQ(seen[0].sent, (Bytes{CMD_ID_SEQ, 0, 0, 1, 0, 5, ITEM_ID_SPI_WR, SPI_MODE_0, 16, 0x08, 0xD5}));
  EXPECT_EQ(seen[1].sent,
            (Bytes{CMD_ID_SEQ, 0, 0, 2, 0, 7, ITEM_ID_SPI_WR, SPI_MODE_3, 8, 0x09, ITEM_ID_SPI_RD, SPI_MODE_3, 8}));
}

} // namespace
