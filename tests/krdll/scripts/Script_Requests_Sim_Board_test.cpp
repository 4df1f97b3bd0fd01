// Script requests served by the board manager on the simulated board: each
// request kind goes through the manager's handler to the board and the host
// callbacks and comes back with the board's answer.
#include "krdll/api/script_dll_interface.h"
#include "tests/krdll/boards/Manager_Test_Support.h"

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// Runs the script functions against the manager's real handler in place of a recorder, so both the
// packet formats and the answers have to agree with the simulated board.
class Script_Requests_Sim_Board : public Manager_Test {
protected:
  void SetUp() override {
    start();
    manager->poll();
    KrWord count = 0;
    enumerate(count);
    ASSERT_EQ(count, 1u);
    // No data pointer is registered. The handler finds its board through the handle in the
    // message, which the last test shows with a handle that has no board.
    script_dll_interface_set_request_handler(nullptr, Board_Manager::board_request_handler);
    script_dll_interface_set_board_dut(0, 0);
  }
  // The handler registration outlives the fixture, so it is removed before the next test.
  void TearDown() override { script_dll_interface_set_request_handler(nullptr, nullptr); }
};

TEST_F(Script_Requests_Sim_Board, EachRequestKindIsServedByTheSimulatedBoard) {
  const std::uint8_t ping[1] = {CMD_ID_PING};
  std::uint8_t power[1] = {};
  EXPECT_EQ(script_request_bulk_usb_tx(1, 1, ping), INTERFACE_RET_OK);
  // Reads the answer to the ping above, so the two transfers must stay in this order.
  EXPECT_EQ(script_request_bulk_usb_rx(0, 1, power), INTERFACE_RET_OK);
  EXPECT_EQ(power[0], RSP_POWER_STATE_ON);

  std::uint8_t tx[32] = {};
  std::uint8_t rx[8] = {};
  Sequence_Request req{};
  Sequence_Response rsp{};
  ASSERT_EQ(script_seq_init(&req, &rsp, tx, sizeof tx, rx, sizeof rx), INTERFACE_RET_OK);
  ASSERT_EQ(script_seq_add_cmd_mm_rd(&req, 0, 0x20), INTERFACE_RET_OK);
  // The wait adds no reply data, so the reply is 4 data bytes plus the status, 5 of the 8 bytes
  // offered.
  ASSERT_EQ(script_seq_add_cmd_wait(&req, 1), INTERFACE_RET_OK);
  EXPECT_EQ(script_request_execute_sequence(&req, &rsp), INTERFACE_RET_OK);
  EXPECT_EQ(rx[4], RSP_SUCCESS) << "the status byte follows the four data bytes";
  KrWord value = 0;
  EXPECT_EQ(script_request_mm_rd(0, 0x20, &value), INTERFACE_RET_OK);
  EXPECT_EQ(script_request_wait(1), INTERFACE_RET_OK);

  std::uint8_t pins[4] = {};
  KrWord offset = 0;
  ASSERT_EQ(script_pin_configure_init(pins, sizeof pins, &offset), INTERFACE_RET_OK);
  ASSERT_EQ(script_pin_configure_add_pin(pins, sizeof pins, &offset, PIN_CONF_DONE, PIN_PORT_ID_A, 1, 1),
            INTERFACE_RET_OK);
  // After init and one pin the offset is 2 + 2 = 4, which is the packet length the call expects
  // for one pin.
  EXPECT_EQ(script_request_pin_configure(pins, offset, 1), INTERFACE_RET_OK) << "the firmware answers RSP_SUCCESS";

  EXPECT_EQ(script_request_reset_fpga(), INTERFACE_RET_OK);
  KrDouble counts = 0;
  EXPECT_EQ(script_request_get_fpga_clock_counts(&counts), INTERFACE_RET_OK);
  EXPECT_GT(counts, 0.0) << "the simulated board's clock measurement";

  Kr_Dll_Event_Param event{};
  event.id = KR_DLL_EVENT_MESSAGE_BOX;
  // Starts at 7 so that the 0 checked below must have been written by the call.
  KrWord confirmed = 7;
  EXPECT_EQ(script_request_propogate_event(&event, &confirmed), INTERFACE_RET_OK);
  ASSERT_EQ(host_record().events.size(), 1u);
  EXPECT_EQ(host_record().events[0].id, KR_DLL_EVENT_MESSAGE_BOX);
  EXPECT_EQ(confirmed, 0u) << "the host did not confirm";

  KrControlDefinition control{};
  control.Type = KrButton;
  EXPECT_EQ(script_request_gui_control_changed(2, 3, &control), INTERFACE_RET_OK);
  EXPECT_EQ(host_record().gui_changes, (std::vector<std::pair<KrWord, KrWord>>{{2, 3}}));
}

TEST_F(Script_Requests_Sim_Board, WhatTheSimulatedBoardCannotDoComesBackAsAnError) {
  std::uint8_t data[2] = {};
  EXPECT_EQ(script_i2c_rd(0x48, 0x10, 8, 8, data, 2), INTERFACE_RET_ERROR);
  // The text gives the address in decimal: 0x48 is 72.
  EXPECT_STREQ(manager->board(0).last_error(), "No response from I2C DEVICE at addr:72");

  // Only one board was enumerated, at handle 0, so 7 refers to none.
  script_dll_interface_set_board_dut(7, 0);
  EXPECT_EQ(script_request_reset_fpga(), INTERFACE_RET_ERROR) << "no board behind handle 7";
}

} // namespace
} // namespace kr::test
