// Slot bookkeeping of board and DUT objects, on an engine of its own so that
// the slots start at 0..15.
#include "krdll/scripts/Script_Engine.h"
#include "tests/support/DebugLogCapture.h"
#include "tests/support/ScriptTestImage.h"

#include <gtest/gtest.h>

#include <vector>

// The tests add boards and DUTs to an engine and read the slot each one got from the text of its
// script object, such as active_boards[3], or from the logged commands. Handles are chosen by the
// caller, slots by the engine, and a DUT takes the slot number of its board. The fixture remembers
// the handles it passed in, so that teardown can end the boards before the engine drops its
// scripts.
extern "C" __attribute__((visibility("default"))) void test_mark(const char*) {}

namespace {

using kr::test::DebugLogCapture;
using kr::test::ScriptTestImage;

class Script_Engine_Slots : public ::testing::Test {
protected:
  void SetUp() override { image.start(engine); }
  // Some remembered boards were refused or have already ended, so the results of end_board are
  // ignored here. Boards go before scratch_all because ending one still calls the destroy function
  // of its script.
  void TearDown() override {
    for (KrHandle board : boards)
      engine.end_board(board);
    engine.scratch_all();
  }

  // The handle is recorded before the call, so a board is ended at teardown even if a later check
  // aborts the test.
  int add_board(KrHandle board) {
    boards.push_back(board);
    return engine.init_board(&eeprom, board, image.pattern("full", ".brd.cpp"), image.path("full.brd.cpp"));
  }
  std::string object(KrHandle board) { return engine.board_object(board).text; }

  // Declared before the engine and therefore destroyed after it.
  ScriptTestImage image;
  Script_Engine engine;
  Cypress_Eeprom eeprom{};
  std::vector<KrHandle> boards;
};

TEST_F(Script_Engine_Slots, FreedSlotComesBackOnlyAfterEveryOtherFreeSlot) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  for (KrHandle board : {10u, 11u, 12u})
    ASSERT_EQ(add_board(board), 0) << log.text();
  EXPECT_EQ(object(10), "active_boards[0]");
  EXPECT_EQ(object(11), "active_boards[1]");
  EXPECT_EQ(object(12), "active_boards[2]");

  ASSERT_EQ(engine.end_board(10), 0);
  EXPECT_THROW(engine.find_board(10), std::out_of_range);
  // Boards 13 to 25 take slots 3 to 15, for example 25 - 10 = 15, while slot 0, freed by board 10,
  // is passed over until no other slot is left.
  for (KrHandle board = 13; board < 26; ++board) {
    ASSERT_EQ(add_board(board), 0);
    EXPECT_EQ(object(board), "active_boards[" + std::to_string(board - 10) + "]");
  }
  ASSERT_EQ(add_board(26), 0);
  EXPECT_EQ(object(26), "active_boards[0]");

  // All sixteen slots are taken: the next board is refused before its script loads.
  EXPECT_EQ(add_board(27), 2);
  EXPECT_NE(log.text().find(":SCRIPT_EP:init_board: no more free boards\n"), std::string::npos);
  // The search starts at the refusal, since earlier boards logged the same load line. The check
  // above must hold first: a missing refusal would give npos as the start, and this search would
  // then find nothing either.
  EXPECT_EQ(log.text().find("load_script: script name:" + image.path("full.brd.cpp") + " [full.brd.cpp]\n",
                            log.text().find("init_board: no more free boards")),
            std::string::npos);
  EXPECT_THROW(engine.find_board(27), std::out_of_range);
}

TEST_F(Script_Engine_Slots, OneDutPerBoardAndItsObjectFollowsTheBoardSlot) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  Dut_Eeprom dut_eeprom{};
  ASSERT_EQ(add_board(1), 0);
  ASSERT_EQ(add_board(2), 0);
  const std::string pattern = image.pattern("fulldut", ".dut.cpp");
  const std::string path = image.path("fulldut.dut.cpp");
  // DUT handle 0 on board 2 lands in slot 1 because board 2 holds slot 1; board 1 has no DUT, so
  // its DUT slot stays unused.
  ASSERT_EQ(engine.init_dut(&dut_eeprom, nullptr, 2, 0, pattern, path), 0) << log.text();
  EXPECT_NE(log.text().find(":SCRIPT_EP:init_dut: cmd:active_duts[1]=fulldut_create(active_boards[1])\n"),
            std::string::npos);

  EXPECT_EQ(engine.init_dut(&dut_eeprom, nullptr, 2, 1, pattern, path), 2);
  EXPECT_NE(log.text().find(":SCRIPT_EP:init_dut failed: no more free DUTs\n"), std::string::npos);
  // An unknown board returns the same 2 as an occupied DUT slot, and only the log line tells the
  // two apart.
  EXPECT_EQ(engine.init_dut(&dut_eeprom, nullptr, 9, 0, pattern, path), 2);
  EXPECT_NE(log.text().find(":SCRIPT_EP:init_dut failed: board9\n"), std::string::npos);

  // Ending the board ends its DUT first; the DUT slot is free again after.
  ASSERT_EQ(engine.end_board(2), 0);
  // Taken once, so that the offsets compared below refer to the same text.
  const std::string text = log.text();
  const std::size_t dut_destroy = text.find("destroy: cmd:fulldut_destroy(active_duts[1])");
  const std::size_t board_destroy = text.find("destroy: cmd:full_destroy(active_boards[1])");
  ASSERT_NE(dut_destroy, std::string::npos);
  EXPECT_LT(dut_destroy, board_destroy);
  EXPECT_NE(text.find("end_dut: cmd:active_duts[1]=0"), std::string::npos);
  EXPECT_NE(text.find("end_board: cmd:active_boards[1]=0"), std::string::npos);
  ASSERT_EQ(add_board(3), 0);
  // Board 3 gets slot 2, as the freed slot 1 comes last, and its DUT follows it there whatever the
  // DUT handle is, here 5.
  EXPECT_EQ(engine.init_dut(&dut_eeprom, nullptr, 3, 5, pattern, path), 0);
  EXPECT_EQ(engine.dut_object(3, 5).text, "active_duts[2]");
}

TEST_F(Script_Engine_Slots, FirstBoardFiledAsDottedNameIsCreatedInSlotZero) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  // add_board loads the "full" script, so this board is recorded by hand for teardown.
  boards.push_back(7);
  // The base name comes from the pattern "adc.v2", not from the file name with its _rev1. Its dot
  // becomes an underscore, because the name is used to form the C function name adc_v2_create.
  ASSERT_EQ(engine.init_board(&eeprom, 7, image.pattern("adc.v2", ".brd.cpp"), image.path("adc.v2_rev1.brd.cpp")), 0);
  EXPECT_NE(log.text().find(":SCRIPT_EP:load_script: basename:adc_v2\n"), std::string::npos);
  EXPECT_NE(log.text().find(":SCRIPT_EP:init_board: cmd:active_boards[0]=adc_v2_create()\n"), std::string::npos)
      << log.text();
}

} // namespace
