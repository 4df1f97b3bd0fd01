/*
 * Drives debug_read and debug_write on a simulated board and checks which route each access method
 * takes. Some methods become a fixed packet, which the tests compare byte for byte in
 * script.sequences and answer through script.sequence_replies. SPI accesses and memory-mapped
 * addresses in the probe window instead run a method from an XML description, which passes its
 * arguments and result through the general_access registers. Image files are written or removed
 * before loaded_board(), so that the board starts with them. Boards with script files hand the
 * access to the script host.
 */
#include "Capture_Test_Support.h"

#include "krdll/description/registers/Register.h"
#include "krdll/description/registers/Registers.h"
#include "krdll/api/rsp_def.h"

#include <gtest/gtest.h>

namespace kr::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Debug_Access_Test : public Capture_Test {
protected:
  // Reads a register straight from the board's tree, to show what an access left there. The id
  // must name a register of the loaded board, as the lookup result is used without a check.
  KrWord register_value(Board& b, const char* id) { return b.root()->registers()->find_register(id, false)->value(); }
};

TEST_F(Debug_Access_Test, CannedReadsAndTheirWidths) {
  const struct {
    Kr_Debug_Access_Method method;
    KrWord device, address_width, address, data_width;
    // The sixth packet byte counts the bytes after it: 6 for a memory-mapped read, 7 for the I2C
    // pair, which first writes the register address 0x10 and then reads two bytes. The last reply
    // byte is the status, the ones before it are data.
    Bytes packet, reply;
    // The reply is cut to data_width: 0x12345678 becomes 0x678 at 12 bits and 0x5678 at 16. The
    // FPGA register reply has its high byte first (12 34), the I2C reply its low byte first (34
    // 12), and both give 0x1234.
    KrWord value;
  } cases[] = {
      {KR_DEBUG_ACCESS_MEMORY_MAPPED,
       0,
       16,
       0x1234,
       32,
       {5, 0, 0, 1, 0, 6, 8, 0, 0x34, 0x12, 0, 0},
       {0x78, 0x56, 0x34, 0x12, RSP_SUCCESS},
       0x12345678},
      {KR_DEBUG_ACCESS_MEMORY_MAPPED,
       0,
       16,
       0x1234,
       12,
       {5, 0, 0, 1, 0, 6, 8, 0, 0x34, 0x12, 0, 0},
       {0x78, 0x56, 0x34, 0x12, RSP_SUCCESS},
       0x678},
      {KR_DEBUG_ACCESS_CYPRESS_SFR,
       0,
       16,
       0x80,
       16,
       {5, 0, 0, 1, 0, 6, 8, 1, 0x80, 0, 0, 0},
       {0x78, 0x56, 0x34, 0x12, RSP_SUCCESS},
       0x5678},
      {KR_DEBUG_ACCESS_PORT_FPGA_REGISTER, 0, 16, 5, 16, {5, 0, 0, 1, 0, 2, 6, 5}, {0x12, 0x34, RSP_SUCCESS}, 0x1234},
      {KR_DEBUG_ACCESS_I2C,
       0x50,
       8,
       0x10,
       16,
       {5, 0, 0, 2, 0, 7, 0x0E, 0x50, 1, 0x10, 0x0D, 0x50, 2},
       {0x34, 0x12, RSP_SUCCESS},
       0x1234},
      // An address next to the probe window is an ordinary memory-mapped one.
      {KR_DEBUG_ACCESS_MEMORY_MAPPED,
       0,
       16,
       0xCEFF,
       32,
       {5, 0, 0, 1, 0, 6, 8, 0, 0xFF, 0xCE, 0, 0},
       {1, 0, 0, 0, RSP_SUCCESS},
       1},
      {KR_DEBUG_ACCESS_MEMORY_MAPPED,
       0,
       16,
       0xD000,
       32,
       {5, 0, 0, 1, 0, 6, 8, 0, 0x00, 0xD0, 0, 0},
       {2, 0, 0, 0, RSP_SUCCESS},
       2},
  };
  Board& b = loaded_board();
  for (const auto& c : cases) {
    // Recorded packets pile up across calls, so they are cleared for the count of one below to
    // hold.
    script.sequences.clear();
    script.sequence_replies = {c.reply};
    KrWord value = 0;
    ASSERT_TRUE(b.debug_read(0, c.method, 0, c.device, c.address_width, c.address, c.data_width, &value))
        << b.last_error();
    EXPECT_EQ(value, c.value) << std::hex << c.address;
    ASSERT_EQ(script.sequences.size(), 1u);
    EXPECT_EQ(script.sequences[0], c.packet) << std::hex << c.address;
  }
  // On a failure status the caller's variable keeps its old value, here 77.
  script.sequence_replies = {{0, 0, RSP_FAILURE}};
  KrWord value = 77;
  EXPECT_FALSE(b.debug_read(0, KR_DEBUG_ACCESS_PORT_FPGA_REGISTER, 0, 0, 16, 5, 16, &value));
  EXPECT_STREQ(b.last_error(), "Debug read failed");
  EXPECT_EQ(value, 77u);
}

TEST_F(Debug_Access_Test, CannedWrites) {
  const struct {
    Kr_Debug_Access_Method method;
    KrWord device, address, value;
    // Each method has its own byte order: the memory-mapped value goes out low byte first, the
    // FPGA register value high byte first. In the I2C packet the 3 counts the address byte and the
    // two data bytes.
    Bytes packet;
  } cases[] = {
      {KR_DEBUG_ACCESS_MEMORY_MAPPED,
       0,
       0x1234,
       0xAABBCCDD,
       {5, 0, 0, 1, 0, 10, 9, 0, 0x34, 0x12, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA}},
      {KR_DEBUG_ACCESS_PORT_FPGA_REGISTER, 0, 5, 0x1234, {5, 0, 0, 1, 0, 4, 5, 5, 0x12, 0x34}},
      {KR_DEBUG_ACCESS_I2C, 0x50, 0x10, 0x1234, {5, 0, 0, 1, 0, 6, 0x0E, 0x50, 3, 0x10, 0x34, 0x12}},
  };
  Board& b = loaded_board();
  for (const auto& c : cases) {
    script.sequences.clear();
    // The widths are the same for each case and do not shorten the memory-mapped packet: 0x1234
    // and 0xAABBCCDD go out as four bytes each, although 8 and 16 bits are passed.
    ASSERT_TRUE(b.debug_write(0, c.method, 0, c.device, 8, c.address, 16, c.value)) << b.last_error();
    ASSERT_EQ(script.sequences.size(), 1u);
    EXPECT_EQ(script.sequences[0], c.packet);
  }
  script.sequence_replies = {{RSP_FAILURE}};
  EXPECT_FALSE(b.debug_write(0, KR_DEBUG_ACCESS_PORT_FPGA_REGISTER, 0, 0, 16, 5, 16, 1));
  EXPECT_STREQ(b.last_error(), "Debug write failed");
}

TEST_F(Debug_Access_Test, UnknownMethodsAreRefused) {
  Board& b = loaded_board();
  KrWord value = 0;
  EXPECT_FALSE(b.debug_read(0, KR_DEBUG_ACCESS_PRIVATE, 0, 0, 16, 1, 16, &value));
  // The method is printed in decimal: 16777221 is 0x1000005, and 16777223 below is 0x1000007.
  EXPECT_STREQ(b.last_error(), "Unknown access method:16777221\n");
  EXPECT_FALSE(b.debug_write(0, static_cast<Kr_Debug_Access_Method>(0x1000007), 0, 0, 16, 1, 16, 0));
  EXPECT_STREQ(b.last_error(), "Unknown access method:16777223\n");
  // The refusal comes before anything is sent to the board.
  EXPECT_TRUE(script.sequences.empty());
}

// The description's own access methods: one for bus 1, one for any other
// bus, each leaving its own mark in general_access_data; and capture
// configurations that name SPI channels for the probe window.
const char* const access_methods = R"(<kr5 version="1.0.0.0">
  <interface><access>
    <general_access_method id="spi_rd:1">
      <action_set_reg_bitfields reg="general_access_data" value="0x11"/>
    </general_access_method>
    <general_access_method id="spi_rd">
      <action_set_reg_bitfields reg="general_access_data" value="0x22"/>
    </general_access_method>
    <general_access_method id="fast_spi_rd">
      <action_set_reg_bitfields reg="general_access_data" value="0x33"/>
    </general_access_method>
  </access></interface>
  <capture_configurations num_bytes_per_acq="4" acq_num_channels="1" acq_num_samples_per_channel="1">
    <capture_configuration id="a" name="SPI0_dev0_ch0"/>
    <capture_configuration id="b" name="SPI2_dev1_ch5"/>
    <capture_configuration id="c" name="SPI2_dev1_chX"/>
    <capture_configuration id="d" name="dev1_SPI2_ch5"/>
  </capture_configurations>
</kr5>)";

TEST_F(Debug_Access_Test, SpiAccessUsesTheBusMethodFirst) {
  images.write("scripts/sim_simfpga_simulated.cap.xml", std::string(access_methods));
  Board& b = loaded_board();
  // The DUT info is read before the first access, since the marks expected below come from the
  // methods in the capture file just written.
  KrDUTInfo info{};
  KrVersionNumber revision{};
  ASSERT_EQ(b.read_dut_info(0, &info, &revision), 0) << b.last_error();
  const struct {
    KrWord bus;
    // Bus 1 has its own "spi_rd:1". Buses 0 and 2 have none and fall back to the plain "spi_rd".
    KrWord value;
  } cases[] = {{1, 0x11}, {0, 0x22}, {2, 0x22}};
  for (const auto& c : cases) {
    KrWord value = 0;
    ASSERT_TRUE(b.debug_read(0, KR_DEBUG_ACCESS_SPI, c.bus, 3, 8, 0x40, 16, &value)) << b.last_error();
    EXPECT_EQ(value, c.value) << "bus " << c.bus;
  }
  // The registers still hold the arguments of the last read: device 3, address width 8, data width
  // 16, address 0x40.
  EXPECT_EQ(register_value(b, "general_access_device_addr"), 3u);
  EXPECT_EQ(register_value(b, "general_access_addr_bitwidth"), 8u);
  EXPECT_EQ(register_value(b, "general_access_data_bitwidth"), 16u);
  EXPECT_EQ(register_value(b, "general_access_addr"), 0x40u);
}

TEST_F(Debug_Access_Test, ProbeWindowReachesTheNamedSpiChannel) {
  images.write("scripts/sim_simfpga_simulated.cap.xml", std::string(access_methods));
  Board& b = loaded_board();
  KrDUTInfo info{};
  KrVersionNumber revision{};
  ASSERT_EQ(b.read_dut_info(0, &info, &revision), 0) << b.last_error();
  KrWord value = 0;
  // The offset from 0xCF00 picks the capture configuration: 0xCF01 is number 1 counted from zero,
  // "SPI2_dev1_ch5". Its name supplies the device (1) and the channel (5), which becomes the
  // address.
  ASSERT_TRUE(b.debug_read(0, KR_DEBUG_ACCESS_MEMORY_MAPPED, 0, 0, 16, 0xCF01, 32, &value)) << b.last_error();
  EXPECT_EQ(value, 0x33u) << "the fast method";
  EXPECT_EQ(register_value(b, "general_access_device_addr"), 1u);
  EXPECT_EQ(register_value(b, "general_access_addr"), 5u);
  EXPECT_EQ(register_value(b, "general_access_addr_bitwidth"), 0u);
  EXPECT_TRUE(script.sequences.empty()) << "no canned memory-mapped access";

  const struct {
    KrWord address;
    const char* error;
  } refused[] = {
      {0xCF02, "Could not parse out channel number from channel name:SPI2_dev1_chX"},
      {0xCF03, "Incorretly formated name [SPI must be first]:dev1_SPI2_ch5"},
      {0xCF04, "Address is out of bounds:0000CF04 limit:0000CF03"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(b.debug_write(0, KR_DEBUG_ACCESS_MEMORY_MAPPED, 0, 0, 16, c.address, 32, 1));
    EXPECT_STREQ(b.last_error(), c.error);
  }
}

TEST_F(Debug_Access_Test, FastAccessNeedsItsOwnMethod) {
  images.write("scripts/sim_simfpga_simulated.cap.xml",
               std::string(R"(<kr5 version="1.0.0.0"><capture_configurations num_bytes_per_acq="4"
                 acq_num_channels="1" acq_num_samples_per_channel="1">
                 <capture_configuration id="a" name="SPI0_dev0_ch0"/></capture_configurations></kr5>)"));
  // Without this the board could still take its SPI methods from the general access file. With
  // neither source left, both reads below must fail.
  images.remove("scripts/sim_general_access.xml");
  Board& b = loaded_board();
  KrDUTInfo info{};
  KrVersionNumber revision{};
  ASSERT_EQ(b.read_dut_info(0, &info, &revision), 0) << b.last_error();
  KrWord value = 0;
  // 0xCF00 names "SPI0_dev0_ch0", which is well formed, so the missing method is the only reason
  // to refuse.
  EXPECT_FALSE(b.debug_read(0, KR_DEBUG_ACCESS_MEMORY_MAPPED, 0, 0, 16, 0xCF00, 32, &value));
  EXPECT_STREQ(b.last_error(), "Debug: general access method not defined");
  EXPECT_FALSE(b.debug_read(0, KR_DEBUG_ACCESS_SPI, 0, 0, 16, 0, 16, &value));
  EXPECT_STREQ(b.last_error(), "Debug: general access method not defined") << "no general access file either";
}

TEST_F(Debug_Access_Test, GeneralAccessFileIsLoadedOnDemand) {
  Board& b = loaded_board();
  KrWord value = 0;
  // No DUT info has been read here, so the access itself has to bring in the general access file.
  // The written value passes through general_access_data on its way to the method.
  ASSERT_TRUE(b.debug_write(0, KR_DEBUG_ACCESS_SPI, 0, 0, 16, 0x20, 16, 0x1234)) << b.last_error();
  EXPECT_EQ(register_value(b, "general_access_data"), 0x1234u);
  EXPECT_FALSE(script.sequences.empty()) << "the description's SPI write sequence ran";
  ASSERT_TRUE(b.debug_read(0, KR_DEBUG_ACCESS_SPI, 0, 0, 16, 0x20, 16, &value)) << b.last_error();
}

TEST_F(Debug_Access_Test, ScriptBoardsHandEveryAccessToTheScript) {
  images.write("scripts/sim.brd.cpp", std::string("// board script\n"));
  images.write("scripts/sim_simfpga_simulated.dut.cpp", std::string("// DUT script\n"));
  Board& b = loaded_board();
  auto& host = capture_services->capture_host;
  host.general_value = 0xABCD;
  KrWord value = 0;
  // The private method, which a board without scripts refuses, passes through, because the script
  // host decides what it means.
  ASSERT_TRUE(b.debug_read(0, KR_DEBUG_ACCESS_PRIVATE, 0, 0, 16, 7, 16, &value));
  EXPECT_EQ(value, 0xABCDu);
  ASSERT_TRUE(b.debug_write(0, KR_DEBUG_ACCESS_SPI, 0, 0, 16, 7, 16, 0x55));
  // The host records address and value pairs. The SPI write arrives there too, and no packet is
  // sent.
  EXPECT_EQ(host.general_writes, (std::vector<std::pair<KrWord, KrWord>>{{7, 0x55}}));
  EXPECT_TRUE(script.sequences.empty());
}

} // namespace
} // namespace kr::test
