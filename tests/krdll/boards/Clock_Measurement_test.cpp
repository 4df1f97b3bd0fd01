/*
 * Checks how FPGA clock counts become a frequency: dropping stray counts, scaling by interface and
 * crystal, and querying the board. The first tests call static functions with plain numbers. The
 * fixture then queues replies on a recording board, runs the three-query measurement and inspects
 * the commands sent.
 */
#include "Board_Test_Support.h"

#include "krdll/boards/Board_Protocol.h"
#include "krdll/boards/capture/Clock_Measurement.h"
#include "krdll/api/cmd_def.h"
#include "krdll/api/interface_id_def.h"

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// The result depends on the order of the counts. For 1000, 1000, 3000 the mean of 1666.7 drops the
// first 1000, the new mean of 2000 drops the second, and 3000 is left. With 3000 in front, that
// one goes first and 1000 remains.
TEST(Clock_Measurement, CountsThatStrayAreDropped) {
  const struct {
    std::array<std::uint32_t, 3> counts;
    double expected;
  } cases[] = {
      {{1000, 1000, 1100}, 3100.0 / 3},
      {{3000, 1000, 1000}, 1000},
      {{1000, 1000, 3000}, 3000}, // the mean is taken again after each drop
      {{1000, 0, 1000}, 1000},
      {{1000, 1500, 1000}, 1166.0 + 2.0 / 3}, // a count on the bound stays
      {{0, 0, 0}, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Clock_Measurement::average(c.counts), c.expected, 1e-9)
        << c.counts[0] << " " << c.counts[1] << " " << c.counts[2];
}

// The count is 10, so each expected value is ten times the factor of its interface. The crystal
// matters in the kr5 rows: 106.25 leaves the factor as it is, while 100 scales 40000 down to about
// 37647.
TEST(Clock_Measurement, ScalingByInterface) {
  const struct {
    std::uint32_t interface_id;
    bool quillon, kr5;
    double crystal, expected;
  } cases[] = {
      {INTERFACE_ID_LEGACY, false, false, 0, 11.920928955078125 * 10},
      {INTERFACE_ID_LEGACY, true, false, 0, 32 * 11.920928955078125 * 10},
      {1, false, false, 0, 11428.57142857143},
      {2, false, false, 0, 40000},
      {3, false, false, 0, 13333.333333333333},
      {INTERFACE_ID_SIM, false, false, 0, 40000},
      {2, false, true, 106.25, 40000},
      {2, false, true, 100.0, 40000 * 100.0 / 106.25},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Clock_Measurement::scale(10, c.interface_id, c.quillon, c.kr5, c.crystal), c.expected, 1e-6)
        << c.interface_id;
}

// A number of 0 or a missing one selects a default, which depends on the board name found in the
// text.
TEST(Clock_Measurement, CrystalFromTheBoardDescription) {
  const struct {
    const char* description;
    double crystal;
  } cases[] = {
      {"Crystal 98.5", 98.5},          {"Crystal 0", 100.0}, {"Kestrion5-B 0", 106.25},
      {"A Kestrion5-B board", 106.25}, {"", 100.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(Clock_Measurement::crystal_from_description(c.description), c.crystal) << c.description;
}

// Both the vendor and the product id have to match.
TEST(Clock_Measurement, BoardKinds) {
  EXPECT_TRUE(Clock_Measurement::is_quillon_board(0x0400, 0x2009));
  EXPECT_FALSE(Clock_Measurement::is_quillon_board(0x0400, 0x2007));
  EXPECT_TRUE(Clock_Measurement::is_kr5_board(0x0400, 0x2007));
  EXPECT_FALSE(Clock_Measurement::is_kr5_board(0x0401, 0x2007));
}

// Three count queries on the board's command and reply endpoints.
class Clock_Counts : public testing::Test {
protected:
  Clock_Counts() {
    images.write("scripts/image_map.xml", std::string(R"(<kr5 version="1.0.0.0"><image_map><board_properties>
      <board vid="0xFFFF" pid="0xFFFF" nick="Sim" cpu="c" fpga="f"/></board_properties><dut_properties/>
      <fpga_properties/><cpu_exceptions/><board_exceptions/><fpga_exceptions/><register_exceptions/>
      <capture_exceptions/></image_map></kr5>)"));
    services = std::make_unique<Test_Board_Services>(images.path());
    board = std::make_unique<Recording_Board>(*services, 0);
  }
  // Replies must be queued before the measurement runs, one for each query it is expected to make.
  void reply_count(std::uint32_t count) {
    std::vector<std::uint8_t> reply(4);
    Board_Protocol::encode_clock_count(reply.data(), count);
    board->reply(0, reply);
  }

  Image_Directory images;
  std::unique_ptr<Test_Board_Services> services;
  std::unique_ptr<Recording_Board> board;
};

TEST_F(Clock_Counts, AveragedCountOfThreeQueries) {
  // 0x11170 is 70000, and three equal counts average to the same value.
  for (std::uint32_t count : {0x11170u, 0x11170u, 0x11170u})
    reply_count(count);
  KrDouble out = -1;
  ASSERT_TRUE(Clock_Measurement(*board, services->script_host).get_fpga_clock_counts(&out));
  EXPECT_DOUBLE_EQ(out, 70000);
  const auto commands = board->commands();
  ASSERT_EQ(commands.size(), 3u);
  for (const auto& command : commands)
    EXPECT_EQ(command, std::vector<std::uint8_t>{CMD_ID_FPGA_GET_CLOCK_FREQUENCY});
}

TEST_F(Clock_Counts, NoClockIsASuccessWithZero) {
  for (std::uint32_t count : {0u, 0u, 0u})
    reply_count(count);
  KrDouble out = -1;
  EXPECT_TRUE(Clock_Measurement(*board, services->script_host).get_fpga_clock_counts(&out));
  EXPECT_EQ(out, 0);

  // Together with the three queries above this makes four commands in all.
  reply_count(0xFFFFFF); // the FPGA never cleared its flag: one query is enough
  out = -1;
  EXPECT_TRUE(Clock_Measurement(*board, services->script_host).get_fpga_clock_counts(&out));
  EXPECT_EQ(out, 0);
  EXPECT_EQ(board->commands().size(), 4u);
}

TEST_F(Clock_Counts, ShortReplyFails) {
  // Two bytes where a count takes four: the call fails, and out is still set to 0.
  board->reply(0, {1, 2});
  KrDouble out = -1;
  EXPECT_FALSE(Clock_Measurement(*board, services->script_host).get_fpga_clock_counts(&out));
  EXPECT_EQ(out, 0);
}

} // namespace
} // namespace kr::test
