// Bit-field and capture-configuration utilities and the debug output that
// scripts call.
#include "krdll/api/script_dll_interface.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kr::test::DebugLogCapture;

// Every row goes through both readers, the word one and the double one, so the two must agree on
// each edge of the field rules.
TEST(Script_Util_Functions, BitFieldsByTable) {
  struct Case {
    KrWord value, start_bit, num_bits, expected;
  };
  // Start counts from the lowest bit: 0xABC shifted right by 4 and cut to 4 bits is 0xB. A width
  // of 32 gives the whole word whatever the start, so 0xABC from bit 20 stays 0xABC. A field
  // running past bit 31 yields just the bits that exist (8 bits from 28 give 0xF), and a width of
  // 0 yields 0.
  const std::vector<Case> extract = {
      {0xABC, 4, 4, 0xB},     {0xABC, 0, 12, 0xABC},    {0xABC, 20, 32, 0xABC},
      {0x80000000, 31, 1, 1}, {0xF0000000, 28, 8, 0xF}, {0x12345678, 0, 0, 0},
  };
  for (const Case& c : extract) {
    KrWord word = 0;
    KrDouble number = 0;
    EXPECT_EQ(script_util_extract_bits(c.value, c.start_bit, c.num_bits, &word), INTERFACE_RET_OK);
    EXPECT_EQ(word, c.expected) << std::hex << c.value << " " << c.start_bit << " " << c.num_bits;
    EXPECT_EQ(script_util_extract_bits_double(c.value, c.start_bit, c.num_bits, &number), INTERFACE_RET_OK);
    EXPECT_EQ(number, static_cast<double>(c.expected));
  }
  // With all 32 bits set the double must be 4294967295; a conversion through a signed integer
  // would give -1.
  KrDouble unsigned_number = 0;
  script_util_extract_bits_double(0xFFFFFFFF, 0, 32, &unsigned_number);
  EXPECT_EQ(unsigned_number, 4294967295.0);

  struct Set {
    KrWord value, start_bit, num_bits, before, after;
  };
  // The value is cut to the field and the other bits of the word survive: 0xFF in 4 bits at bit 4
  // turns 0x123 into 0x1F3. A width of 32 replaces the whole word even with start 7. Of the value
  // 3 at bit 31 just the lowest bit fits, giving 0x80000000.
  const std::vector<Set> set = {
      {0xFF, 4, 4, 0x123, 0x1F3},
      {0x5, 0, 3, 0xFFFFFFFF, 0xFFFFFFFD},
      {0xABCD, 7, 32, 0x1, 0xABCD},
      {0x3, 31, 2, 0, 0x80000000},
  };
  for (const Set& c : set) {
    KrWord word = c.before;
    EXPECT_EQ(script_util_set_bits(c.value, c.start_bit, c.num_bits, &word), INTERFACE_RET_OK);
    EXPECT_EQ(word, c.after) << std::hex << c.value << " " << c.start_bit << " " << c.num_bits;
  }

  // Fields that cannot lie in a 32-bit word: refused, the output untouched.
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  // Start and width are limited separately, since start 20 with width 32 is accepted above. In the
  // last pair the 32-bit sum wraps to 3, so a test of the sum alone would let it through.
  for (const auto& [start_bit, num_bits] : {std::pair{32u, 1u}, std::pair{0u, 33u}, std::pair{0xFFFFFFFFu, 4u}}) {
    KrWord word = 7;
    EXPECT_EQ(script_util_extract_bits(1, start_bit, num_bits, &word), INTERFACE_RET_ERROR_BITWIDTH_INVALID);
    EXPECT_EQ(script_util_set_bits(1, start_bit, num_bits, &word), INTERFACE_RET_ERROR_BITWIDTH_INVALID);
    EXPECT_EQ(word, 7u);
  }
  EXPECT_NE(log.text().find(":SCRIPT:script_util_set_bits: start_bit or num_bits beyond 32 bits\n"), std::string::npos);
}

TEST(Script_Util_Functions, CaptureConfigurationsStartAsNotSet) {
  // Zeroed beforehand, so an element the call leaves alone can be told from one filled with the
  // 0xAAAAAAAA pattern.
  Kr_Capture_Configuration configs[3]{};
  Kr_Priv_Cap_Config hardware[3]{};
  ASSERT_EQ(script_util_init_cap_configs(2, configs, hardware), INTERFACE_RET_OK);
  EXPECT_EQ(configs[1].TransferMaxSize, 0xAAAAAAAAu);
  EXPECT_EQ(hardware[1].enable_buffer_concatentation, 0xAAAAAAAAu);
  EXPECT_EQ(hardware[1].sample_lsb_positions[63], 0xAAAAAAAAu);
  EXPECT_EQ(hardware[2].num_sets, 0u) << "only the given count";
  EXPECT_EQ(script_util_init_cap_configs(0, nullptr, nullptr), INTERFACE_RET_OK) << "nothing to touch";
}

TEST(Script_Util_Functions, DebugOutputBuildsLinesOfTheScriptModule) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  // The code passed in comes back unchanged, so a script can log and return in one statement. The
  // log line is the code's name, a colon and the formatted text.
  EXPECT_EQ(script_process_return(INTERFACE_RET_ERROR_BUFFER_TOO_SMALL, "needed %d", 5),
            INTERFACE_RET_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(script_process_return(INTERFACE_RET_OK, nullptr), INTERFACE_RET_OK);
  // A value without a name is still returned as it is; just its log text becomes UNKNOWN RET.
  EXPECT_EQ(script_process_return(static_cast<Interface_Ret>(9), nullptr), 9);
  // From here to the line end, one log line is built piece by piece: the first call writes the
  // module prefix, and the later ones append without prefix or line break.
  EXPECT_EQ(script_debug_out_pre("value %u", 7u), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out(" and %s", "more"), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out(" "), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out_interface_ret(INTERFACE_RET_ERROR_FATAL), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out(" "), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out_script_device_type(SCRIPT_DEVICE_DAC), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out(" "), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out_kr_dac_cmd(KR_DAC_CMD_STOP_SOURCING), INTERFACE_RET_OK);
  KrVersionNumber version{1, 2, 3, 4};
  EXPECT_EQ(script_debug_out(" "), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out_kr_version_number(&version), INTERFACE_RET_OK);
  EXPECT_EQ(script_debug_out_endl(), INTERFACE_RET_OK);
  KrWord data = 0;
  EXPECT_EQ(script_test(3, &data), INTERFACE_RET_OK);
  EXPECT_EQ(data, 102u);

  const std::string text = log.text();
  EXPECT_NE(text.find(":SCRIPT:INTERFACE_RET_ERROR_BUFFER_TOO_SMALL:needed 5\n"), std::string::npos) << text;
  EXPECT_NE(text.find(":SCRIPT:INTERFACE_RET_OK\n"), std::string::npos);
  EXPECT_NE(text.find(":SCRIPT:UNKNOWN RET\n"), std::string::npos);
  EXPECT_NE(text.find(":SCRIPT:value 7 and more INTERFACE_RET_ERROR_FATAL SCRIPT_DEVICE_DAC "
                      "KR_DAC_CMD_STOP_SOURCING 1.2.3.4\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(":SCRIPT:script_test: tes 3\n"), std::string::npos);
}

TEST(Script_Util_Functions, PrefixedOutputFollowsTheModuleSwitch) {
  // Capturing another module leaves the script module's prefixed text out, while the unprefixed
  // calls still write. The exact comparison below also shows that no prefix is left behind.
  DebugLogCapture log(KR_DEBUG_MODULE_GEN);
  script_debug_out_pre("hidden");
  script_debug_out("shown");
  script_debug_out_endl();
  EXPECT_EQ(log.text().find("hidden"), std::string::npos);
  EXPECT_EQ(log.text(), "shown\n");
}

} // namespace
