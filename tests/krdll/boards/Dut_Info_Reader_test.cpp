/*
 * Checks how read_dut_info() describes a board's capture configurations when they come from the
 * DUT's own XML file, from a default XML file or from a script. Each test first puts the image
 * directory into the state it needs, then loads the board, then reads. Script configurations are
 * set on the capture host between loading and reading. Failures are checked by return code and by
 * the exact text of last_error().
 */
#include "Capture_Test_Support.h"

#include "krdll/boards/context/Dll_Command.h"

#include <gtest/gtest.h>

namespace kr::test {
namespace {

class Dut_Info_Test : public Capture_Test {
protected:
  // Clears both outputs first, so whatever a test sees after a repeated call was written by that
  // call and is not left over from the one before.
  int read(Board& b) {
    revision = {};
    info = {};
    return b.read_dut_info(0, &info, &revision);
  }
  KrDUTInfo info{};
  KrVersionNumber revision{};
};

TEST_F(Dut_Info_Test, XmlBoardReadsItsCaptureDescription) {
  Board& b = loaded_board();
  ASSERT_EQ(read(b), DLL_COMMAND_RET_OK) << b.last_error();
  EXPECT_EQ(info.Type, 1u);
  ASSERT_EQ(info.capture_config_count, 3u);
  EXPECT_STREQ(info.capture_configs[0].Name, "Normal");
  EXPECT_EQ(info.capture_configs[0].TransferMaxSize, 65536u);
  EXPECT_EQ(info.capture_configs[0].TransferMinSize, 256u);
  EXPECT_EQ(info.capture_configs[0].BitSize, 16u);
  EXPECT_EQ(info.capture_configs[0].num_channels_returned_to_user, 1u);
  EXPECT_EQ(info.capture_configs[1].TransferMaxSize, 16384u);
  EXPECT_EQ(info.capture_configs[2].TransferMaxSize, 1048576u);
  EXPECT_EQ(b.capture_state(0).priv_configs[0].num_bytes_per_acq, 4u);
  ASSERT_NE(info.Revision, nullptr);

  // A second call completes the same configurations again.
  ASSERT_EQ(read(b), DLL_COMMAND_RET_OK);
  EXPECT_EQ(info.capture_config_count, 3u);

  KrVersionNumber version{};
  ASSERT_TRUE(b.script_versions(0, &version));
  EXPECT_EQ(version.Major, 1u);
  Kr_Dut_Eeprom_Type type = KR_DUT_EEPROM_FMC;
  ASSERT_TRUE(b.dut_eeprom_type(0, &type));
  EXPECT_EQ(type, KR_DUT_EEPROM_STANDARD);
}

TEST_F(Dut_Info_Test, DefaultCaptureDescriptionByRangeCount) {
  // With the DUT's own description gone, the reader has to fall back to the default file. The 1 in
  // that file's name matches the single bit range in the data params.
  images.remove("scripts/sim_simfpga_simulated.cap.xml");
  images.write("scripts/sim_default_1.cap.xml",
               std::string(R"(<kr5 version="1.0.0.0"><capture_configurations num_bytes_per_acq="4"
                 acq_num_channels="1" acq_num_samples_per_channel="2" max_bufs_per_set="1" num_sets="1">
                 <capture_configuration id="a" name="Default one"/></capture_configurations></kr5>)"));
  Board& b = loaded_board();
  ASSERT_EQ(read(b), DLL_COMMAND_RET_OK) << b.last_error();
  ASSERT_EQ(info.capture_config_count, 1u);
  EXPECT_STREQ(info.capture_configs[0].Name, "Default one");
  // The simulated board's memory size bounds the transfer; the sample
  // positions come from the data params "15 0".
  EXPECT_EQ(info.capture_configs[0].TransferMaxSize, 2u * 0x100000);
  EXPECT_EQ(info.capture_configs[0].TransferMinSize, 4096u);
  // Bits 15 down to 0 make 15 - 0 + 1 = 16.
  EXPECT_EQ(info.capture_configs[0].BitSize, 16u);
}

TEST_F(Dut_Info_Test, MissingCaptureDescriptionFails) {
  // Unlike the test above, no default description is written after the removal, so the read must
  // fail instead of returning an empty list.
  images.remove("scripts/sim_simfpga_simulated.cap.xml");
  Board& b = loaded_board();
  EXPECT_EQ(read(b), DLL_COMMAND_RET_ERROR);
  EXPECT_STREQ(b.last_error(), "Capture file parsing failed");
}

TEST_F(Dut_Info_Test, BadDataParamsAreRefused) {
  // The two ranges differ in width: 11 to 0 is 12 bits, 23 to 16 is 8 bits. The error is expected
  // from the read, after the board has loaded.
  images.write("scripts/__sim.xml", std::string(R"(<sim vid="0xFFFF" pid="0xFFFF" did="0x0001" mem_size="0x100"
      dut_desc="Simulated DUT" data_params="11 0 23 16" fpga_image="simfpga"/>)"));
  Board& b = loaded_board();
  EXPECT_EQ(read(b), DLL_COMMAND_RET_ERROR);
  EXPECT_STREQ(b.last_error(), "Invalid bit range in DUT EEPROM");
}

class Script_Dut_Info_Test : public Dut_Info_Test {
protected:
  // Writes both script files before loading the board, then gives the capture host two
  // configurations that have names but no sizes. The private values describe one channel with two
  // samples per acquisition, from which the reader has to complete the rest.
  Board& script_board() {
    images.write("scripts/sim.brd.cpp", std::string("// board script\n"));
    images.write("scripts/sim_simfpga_simulated.dut.cpp", std::string("// DUT script\n"));
    Board& b = loaded_board();
    auto& host = capture_services->capture_host;
    host.configurations.resize(2);
    host.privates.resize(2);
    // Name is set to point at these arrays, so they are static to outlive this function; the tests
    // read the configurations after it has returned.
    static char first[] = "First", second[] = "Second";
    host.configurations[0].Name = first;
    host.configurations[1].Name = second;
    for (auto& g : host.privates) {
      g.num_bytes_per_fpga_word = 4;
      g.num_channels_per_acq = 1;
      g.num_samples_per_channel_per_acq = 2;
    }
    return b;
  }
};

TEST_F(Script_Dut_Info_Test, ScriptConfigurationsAreCompleted) {
  Board& b = script_board();
  ASSERT_EQ(read(b), DLL_COMMAND_RET_OK) << b.last_error();
  ASSERT_EQ(info.capture_config_count, 2u);
  // The caller gets the host's own array, not a copy, so the missing values are filled in place.
  // Resizing that vector would leave info pointing at freed memory.
  EXPECT_EQ(info.capture_configs, capture_services->capture_host.configurations.data());
  EXPECT_EQ(info.capture_configs[1].num_channels_returned_to_user, 1u);
  EXPECT_EQ(info.capture_configs[1].BitSize, 16u) << "from the data params";
  KrVersionNumber version{};
  ASSERT_TRUE(b.script_versions(0, &version));
  // The XML board in the first test reports major version 1, so a 2 here shows that the script
  // path supplied the answer.
  EXPECT_EQ(version.Major, 2u);
  EXPECT_EQ(version.Build, 5u);
}

TEST_F(Script_Dut_Info_Test, ScriptFailures) {
  Board& b = script_board();
  // Only the second configuration loses its name; one bad entry is enough to fail the whole read.
  capture_services->capture_host.configurations[1].Name = nullptr;
  EXPECT_EQ(read(b), DLL_COMMAND_RET_ERROR);
  EXPECT_STREQ(b.last_error(), "Name is not defined");
  // The name is still missing here, so the changed message shows that a failed type query is
  // reported ahead of the name check.
  capture_services->capture_host.type_answer = INTERFACE_RET_ERROR;
  EXPECT_EQ(read(b), DLL_COMMAND_RET_ERROR);
  EXPECT_STREQ(b.last_error(), "script failure getting device type");
}

} // namespace
} // namespace kr::test
