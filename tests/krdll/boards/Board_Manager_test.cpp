/*
 * Runs the board manager against fake USB devices and checks its board map, the host's events and
 * its return codes. The tests follow the host's order: start() sets the manager up, poll() builds
 * the map from the plugged devices, enumerate() connects a board to each usable entry, and
 * open_board() and run_poll_hooks() work on the result. The fixture's states hold what each fake
 * board reports, so a test changes them between polls and then reads the effect from the map or
 * the recorded events.
 */
#include "Manager_Test_Support.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kr::test {
namespace {

// With no device plugged in, poll() falls back to a single simulated entry.
TEST_F(Manager_Test, SimulatedBoardAloneIsOfferedAndOpened) {
  start();
  manager->poll();
  ASSERT_EQ(manager->boards().size(), 1u);
  EXPECT_TRUE(manager->boards().at(0)->simulated);
  EXPECT_EQ(events(), 0u) << "no event before the host has enumerated";

  KrWord count = 0;
  EXPECT_EQ(enumerate(count), std::vector<std::string>{"Simulated capture board"});
  std::int32_t status = 0;
  KrVersionNumber version{};
  // The board was connected by the enumeration above, so the status is 255; opening an entry that
  // has no board also returns 0 but gives status -1.
  EXPECT_EQ(manager->open_board(0, "", &status, &version), 0);
  EXPECT_EQ(status, 255);
  EXPECT_EQ(version.Major, 255u);
  EXPECT_EQ(version.Build, 255u);
  KrWord duts = 0;
  char** names = nullptr;
  ASSERT_TRUE(manager->dut_list(0, &duts, &names));
  ASSERT_EQ(duts, 1u);
  EXPECT_STREQ(names[0], "Simulated");
}

TEST_F(Manager_Test, WithoutSimulatorSettingsTheMapStaysEmpty) {
  // Removed before start(), so the manager finds no simulator settings when it first polls.
  images.remove("scripts/__sim.xml");
  start();
  manager->poll();
  // Starts at 7 so that the 0 below proves the count was written.
  KrWord count = 7;
  EXPECT_TRUE(enumerate(count).empty());
  EXPECT_EQ(count, 0u);
}

TEST_F(Manager_Test, HotPlugRebuildsTheMapAndTellsTheHostOnce) {
  start();
  plug("usb-a");
  manager->poll();
  manager->poll();
  EXPECT_EQ(events(), 0u) << "map rebuilt, but the host has not enumerated yet";
  ASSERT_EQ(manager->boards().size(), 1u);
  EXPECT_FALSE(manager->boards().at(0)->simulated) << "a USB board replaces the simulated one";

  KrWord count = 0;
  enumerate(count);
  ASSERT_EQ(count, 1u);
  // Each row changes one thing that poll() has to notice on an enumerated board. The DUT count and
  // power changes stay in force for the later rows.
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"DUT count", [&] { states.at(0)->dut_count = 0; }},
      {"power", [&] { states.at(0)->power = RSP_POWER_STATE_UNKNOWN; }},
      {"device count", [&] { plug("usb-b"); }},
      {"failing board", [&] { states.at(0)->dead = true; }},
  };
  for (const auto& c : changes) {
    enumerate(count);
    manager->poll(); // settles anything the enumeration itself changed
    // Counted after the settling poll, so an event left over from the enumeration or the previous
    // row is not taken for this one.
    const std::size_t before = events();
    c.apply();
    manager->poll();
    ASSERT_EQ(events(), before + 1) << c.change;
    const Kr_Dll_Event_Param& event = host_record().events.back();
    EXPECT_EQ(event.id, KR_DLL_EVENT_HW_CHANGE) << c.change;
    // Every row expects a disconnect, even the one that plugs in a second device. A connect is
    // told when the map goes from empty to one board.
    EXPECT_EQ(event.param.hw_change.id, KR_HW_CHANGE_BOARD_DISCONNECT) << c.change;
    // Only the last row sets this. Clearing it lets the quiet polls after the loop run against a
    // board that answers.
    states.at(0)->dead = false;
  }
  const std::size_t settled = events();
  manager->poll();
  manager->poll();
  EXPECT_EQ(events(), settled) << "nothing changed, nothing told";
}

TEST_F(Manager_Test, RestartFindsTheBoardsAgainAndTellsTheHost) {
  start();
  plug("usb-a");
  manager->poll();
  KrWord count = 0;
  enumerate(count);
  ASSERT_EQ(count, 1u);
  // A second init() on a running manager, with the device still plugged in: the board must be
  // found again, not lost with the old USB library object.
  manager->init(images.path());
  manager->poll();
  manager->poll();
  enumerate(count);
  EXPECT_EQ(count, 1u) << "the new USB library object sees the board";
  EXPECT_FALSE(manager->boards().at(0)->simulated);
}

TEST_F(Manager_Test, PoweredOffBoardIsMappedButNotEnumerated) {
  start();
  plug("usb-a");
  // Set before poll(), so the board is already off when the manager first sees it.
  states[0] = std::make_shared<Fake_Board_State>();
  states[0]->power = RSP_POWER_STATE_OFF;
  manager->poll();
  KrWord count = 9;
  EXPECT_TRUE(enumerate(count).empty());
  EXPECT_EQ(manager->boards().size(), 1u);
  char** names = nullptr;
  // The raw call shows the name slot itself, which the helper's list cannot do for an entry that
  // was left out. The slot must be a readable empty string, not null.
  manager->enum_boards(&count, &names);
  ASSERT_NE(names[0], nullptr);
  EXPECT_STREQ(names[0], "") << "a left-out entry's slot holds no stale name";
  manager->run_poll_hooks();
  // Off means no hook, unlike an unknown power state, which still gets one.
  EXPECT_EQ(states[0]->hooks, 0);
}

TEST_F(Manager_Test, PollHooksRunOnlyForOpenedPoweredBoardsOnceEnumerated) {
  start();
  plug("usb-a");
  plug("usb-b");
  manager->poll();
  // Nothing has been enumerated yet, so this pass must leave both hook counts at 0.
  manager->run_poll_hooks();
  KrWord count = 0;
  enumerate(count);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(states.at(0)->hooks + states.at(1)->hooks, 0) << "none before the first hook pass";
  states.at(1)->power = RSP_POWER_STATE_UNKNOWN;
  // No poll() comes before the next hook pass, so the manager's own entry is given the new state
  // by hand along with the fake board.
  manager->boards().at(1)->power_state = RSP_POWER_STATE_UNKNOWN;
  manager->run_poll_hooks();
  EXPECT_EQ(states.at(0)->hooks, 1);
  EXPECT_EQ(states.at(1)->hooks, 1) << "an unknown power state still runs the hook";
  manager->board_close(1);
  manager->run_poll_hooks();
  EXPECT_EQ(states.at(0)->hooks, 2);
  EXPECT_EQ(states.at(1)->hooks, 1) << "a closed board runs none";
}

// Four devices more than fit are plugged in; the map and the enumeration both stop at MAX_BOARD.
TEST_F(Manager_Test, AtMostMaxBoardEntries) {
  start();
  for (int i = 0; i < MAX_BOARD + 4; ++i)
    plug("usb-" + std::to_string(100 + i));
  manager->poll();
  EXPECT_EQ(manager->boards().size(), static_cast<std::size_t>(MAX_BOARD));
  KrWord count = 0;
  enumerate(count);
  EXPECT_EQ(count, static_cast<KrWord>(MAX_BOARD));
}

// An opened entry can have a null board pointer, so state_opened alone does not mean there is a
// board to call. Polling and hooks must pass over such an entry and leave it in the map.
TEST_F(Manager_Test, EntryWithoutABoardIsNeverPolled) {
  start();
  plug("usb-a");
  manager->poll();
  std::int32_t status = 0;
  KrVersionNumber version{};
  // Opened before any connection: the entry is marked opened without a board.
  EXPECT_EQ(manager->open_board(0, "", &status, &version), 0);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(manager->boards().at(0)->state, Board_Entry::state_opened);
  manager->poll();
  manager->run_poll_hooks();
  EXPECT_EQ(manager->boards().size(), 1u);
  // Index 0 is in the map, yet board() throws because no board stands behind it.
  EXPECT_THROW(manager->board(0), std::out_of_range);
}

TEST_F(Manager_Test, OpenWithACpuImageIsRefused) {
  start();
  manager->poll();
  KrWord count = 0;
  // Connects the board, which board(0) needs below to hand out its error text.
  enumerate(count);
  std::int32_t status = 0;
  KrVersionNumber version{};
  // open_board() returns 0 on success, 2 for a CPU image name and 1 for an index that is not in
  // the map.
  EXPECT_EQ(manager->open_board(0, "my.bix", &status, &version), 2);
  EXPECT_STREQ(manager->board(0).last_error(), "User-provided CPU images not supported.");
  EXPECT_EQ(manager->open_board(5, "", &status, &version), 1);
}

TEST_F(Manager_Test, CloseLeavesNeverConnectedEntriesAloneAndReconnectsClosedOnes) {
  start();
  manager->poll();
  // Closing a never connected entry succeeds but leaves it in state_new; only an index outside the
  // map gives false.
  EXPECT_TRUE(manager->board_close(0));
  EXPECT_EQ(manager->boards().at(0)->state, Board_Entry::state_new);
  EXPECT_FALSE(manager->board_close(3));
  KrWord count = 0;
  enumerate(count);
  EXPECT_TRUE(manager->board_close(0));
  EXPECT_EQ(manager->boards().at(0)->state, Board_Entry::state_closed);
  // Closing drops the board but keeps the entry, so the next enumeration can connect it again
  // under the same index.
  EXPECT_FALSE(manager->boards().at(0)->board);
  enumerate(count);
  EXPECT_EQ(count, 1u);
  EXPECT_TRUE(manager->boards().at(0)->board);
}

TEST_F(Manager_Test, ABoardClosedAndOpenedAgainIsEnumeratedAgain) {
  start();
  manager->poll();
  KrWord count = 0;
  enumerate(count);
  ASSERT_TRUE(manager->board_close(0));
  std::int32_t status = 0;
  KrVersionNumber version{};
  // The entry is opened while close has left it without a board. The enumeration that follows must
  // still list it and put a board behind it.
  EXPECT_EQ(manager->open_board(0, "", &status, &version), 0);
  EXPECT_EQ(enumerate(count), std::vector<std::string>{"Simulated capture board"});
  EXPECT_TRUE(manager->boards().at(0)->board);
}

// A device whose first open fails (a permission granted a moment late, a
// quick replug) is tried again on the next polls while the count stays.
TEST_F(Manager_Test, ADeviceWhoseOpenFailedIsTriedAgainOnLaterPolls) {
  start();
  // The returned device is kept so the test can change how its open ends between polls.
  auto device = plug("usb-a");
  device->refuseOpen(UsbError::of(EACCES));
  manager->poll();
  // The simulator settings are present, yet no simulated entry appears: a plugged device that
  // cannot be opened still keeps the simulated board out.
  EXPECT_TRUE(manager->boards().empty());
  KrWord count = 9;
  EXPECT_TRUE(enumerate(count).empty());
  manager->poll();
  EXPECT_EQ(events(), 0u) << "a device that still fails is no change";

  // An empty error lets the open succeed. The number of devices has not changed, so the retry
  // cannot depend on a new count.
  device->refuseOpen({});
  manager->poll();
  // The event is due because the host has already enumerated, even though that enumeration
  // returned no boards.
  ASSERT_EQ(events(), 1u);
  EXPECT_EQ(host_record().events.back().param.hw_change.id, KR_HW_CHANGE_BOARD_CONNECT);
  ASSERT_EQ(manager->boards().size(), 1u);
  EXPECT_FALSE(manager->boards().at(0)->simulated);
  enumerate(count);
  EXPECT_EQ(count, 1u);
  manager->poll();
  EXPECT_EQ(events(), 1u) << "opened once, told once";
}

TEST_F(Manager_Test, ScriptRequestsReachTheBoard) {
  start();
  manager->poll();
  KrWord count = 0;
  enumerate(count);
  Request_Message message{};
  Request_Response response{};
  // An id the handler does not serve is answered with an error.
  message.id = static_cast<Request_Id>(9);
  EXPECT_EQ(Board_Manager::board_request_handler(nullptr, &message, &response), INTERFACE_RET_ERROR);

  std::uint8_t tx[1] = {CMD_ID_PING};
  message.id = REQUEST_BULK_USB_TX;
  message.data.bulk_usb_tx = {0, 0, 1, 1, tx};
  EXPECT_EQ(Board_Manager::board_request_handler(nullptr, &message, &response), INTERFACE_RET_OK);
  std::uint8_t rx[1] = {};
  message.id = REQUEST_BULK_USB_RX;
  message.data.bulk_usb_rx = {0, 0, 0, 1, rx};
  // The ping has to be sent first, since this read collects its one-byte reply, the power state.
  EXPECT_EQ(Board_Manager::board_request_handler(nullptr, &message, &response), INTERFACE_RET_OK);
  EXPECT_EQ(rx[0], RSP_POWER_STATE_ON);

  // The rest of the message is still valid, so the error comes from board 7 not being in the map.
  message.data.bulk_usb_rx.handle_board = 7;
  EXPECT_EQ(Board_Manager::board_request_handler(nullptr, &message, &response), INTERFACE_RET_ERROR);

  // An I2C read through the four-word parameter record.
  const KrWord parameters[4] = {0x48, 8, 0x10, 2};
  std::uint8_t data[2] = {};
  message.id = REQUEST_READ_I2C;
  message.data.exec_cmd_seq = {0, 0, 32, reinterpret_cast<const KrStreamElement*>(parameters), 2, data};
  EXPECT_EQ(Board_Manager::board_request_handler(nullptr, &message, &response), INTERFACE_RET_ERROR)
      << "the simulated firmware does not serve I2C reads";
  // The address 0x48 from the parameter record appears in decimal, 4 * 16 + 8 = 72.
  EXPECT_STREQ(manager->board(0).last_error(), "No response from I2C DEVICE at addr:72");
}

} // namespace
} // namespace kr::test
