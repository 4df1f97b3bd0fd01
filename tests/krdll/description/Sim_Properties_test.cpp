/*
 * Loads simulator properties from a file's sim element and reads them back as integers, as text
 * and as a dump. Lookups return whether the key exists and write the result through a reference,
 * which is overwritten even on failure.
 */
#include "krdll/description/tree/Root.h"
#include "tests/support/DescriptionTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using kr::test::TempFile;

TEST(Sim_Properties, IntegerAndTextLookups) {
  Root root;
  ASSERT_TRUE(root.load_description_file(KR_TEST_FIXTURES "/description/sim.xml"));
  const Sim_Properties& sim = *root.sim_properties();
  EXPECT_TRUE(sim.loaded());

  // The start value 99 matches none of these, so a lookup that wrote nothing would show.
  const std::pair<const char*, std::int32_t> numbers[] = {
      {"mem_size", 1048576}, {"fpga_clock_count", 8}, {"vid", 0x1111}, {"interface_id", 0}, {"word", -1}};
  for (const auto& [key, expected] : numbers) {
    std::int32_t value = 99;
    EXPECT_TRUE(sim.get_property(key, value)) << key;
    EXPECT_EQ(value, expected) << key;
  }
  std::int32_t missing = 99;
  EXPECT_FALSE(sim.get_property("did", missing));
  // A missing key resets the output to 0, so callers cannot preset a default there.
  EXPECT_EQ(missing, 0);

  std::string text = "old";
  EXPECT_TRUE(sim.has_property("dut_desc", text));
  EXPECT_EQ(text, "adc1 board");
  EXPECT_FALSE(sim.has_property("board_desc", text));
  EXPECT_EQ(text, "");
}

TEST(Sim_Properties, EmptyElementIsReadWithoutProperties) {
  Root root;
  // Loaded means the element was read, not that it has properties.
  EXPECT_FALSE(root.sim_properties()->loaded());
  TempFile file("<sim/>");
  ASSERT_TRUE(root.load_description_file(file.path()));
  EXPECT_TRUE(root.sim_properties()->loaded());
  std::int32_t value = 5;
  EXPECT_FALSE(root.sim_properties()->get_property("vid", value));
  EXPECT_EQ(value, 0);
}

TEST(Sim_Properties, DumpListsThePropertiesInKeyOrder) {
  Root root;
  // Written b first, to show that the dump sorts by key.
  TempFile file("<sim b='2' a='1'/>");
  ASSERT_TRUE(root.load_description_file(file.path()));
  std::ostringstream out;
  root.sim_properties()->dump(out);
  EXPECT_EQ(out.str(), "sim: id:\na:1\nb:2\n");
}

} // namespace
