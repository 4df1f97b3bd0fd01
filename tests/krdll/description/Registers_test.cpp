/*
 * Loads register descriptions and checks bitfield arithmetic, attribute errors, lookup by id and
 * by address, and references from one register to another. The helpers get and set work on the
 * value objects that find_value returns, so a write through a bitfield shows up in the register's
 * own value. Log texts are compared by searching, since one failure can write several lines.
 */
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"
#include "tests/support/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using kr::test::DebugLogCapture;
using kr::test::load;

std::string registers(const std::string& body) { return "<kr5><registers>" + body + "</registers></kr5>"; }

// The value has to be a 32-bit unsigned one: for another type the cast gives null, which is then
// dereferenced. The valid flag is required by the call but not looked at.
std::uint32_t get(Base_Val_Type* value) {
  bool valid = false;
  return *dynamic_cast<Basic_Val_Type<std::uint32_t>*>(value)->get(&valid);
}

void set(Base_Val_Type* value, std::uint32_t number) {
  dynamic_cast<Basic_Val_Type<std::uint32_t>*>(value)->set(number);
}

// One bitfield and the register around it. A test puts register_before into the register, writes
// through the field, and then checks the whole register as well as what the field reads.
struct Bitfield_Case {
  int start;
  int bits;
  std::uint32_t register_before;
  std::uint32_t written;
  std::uint32_t register_after;
  std::uint32_t read_back;
};

TEST(Registers, BitfieldsReadAndWriteTheirBitsOnly) {
  // In the first case 0x1FF is cut to 8 bits and moved up by 4, giving 0xFF0. In the second,
  // writing 0 clears bits 4 to 11 and leaves the rest set. The full width needs care, as shifting
  // a 32-bit number by 32 is undefined in C++. A width of 0 changes nothing and reads 0. In the
  // last case 3 is cut to 1 and lands in bit 31.
  const Bitfield_Case cases[] = {
      {4, 8, 0x00000000, 0x1FF, 0x00000FF0, 0xFF},
      {4, 8, 0xFFFFFFFF, 0x000, 0xFFFFF00F, 0x00},
      {0, 32, 0x12345678, 0xCAFEF00D, 0xCAFEF00D, 0xCAFEF00D},
      {0, 0, 0x12345678, 0xFFFFFFFF, 0x12345678, 0},
      {31, 1, 0x00000000, 0x3, 0x80000000, 1},
  };
  for (const Bitfield_Case& c : cases) {
    Root root;
    const std::string document =
        registers("<register id=\"r\" caption=\"R\" addr=\"1\" address_space=\"spi\">"
                  "<bitfield id=\"f\" start_bit=\"" +
                  std::to_string(c.start) + "\" num_bits=\"" + std::to_string(c.bits) + "\"/></register>");
    ASSERT_TRUE(load(root, document)) << c.start << "," << c.bits;
    Register* reg = root.registers()->find_register("r", false);
    reg->set_value(c.register_before);
    set(reg->find_value("f"), c.written);
    EXPECT_EQ(reg->value(), c.register_after) << c.start << "," << c.bits;
    EXPECT_EQ(get(reg->find_value("f")), c.read_back) << c.start << "," << c.bits;
  }
}

TEST(Registers, BitRangesPastTheRegisterAreRefused) {
  // The end of a range may not pass 32: 0 + 33, 30 + 3 and 32 + 1 all give 33. In the last pair
  // the sum does not fit a signed 32-bit number and would turn negative, so a plain comparison
  // with 32 would let it through.
  const char* const ranges[][2] = {{"0", "33"}, {"30", "3"}, {"32", "1"}, {"0x7FFFFFFF", "32"}};
  for (const auto& range : ranges) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, registers("<register id=\"r\" caption=\"R\" address_space=\"mm\"><bitfield id=\"f\" "
                                      "start_bit=\"" +
                                      std::string(range[0]) + "\" num_bits=\"" + range[1] + "\"/></register>")));
    EXPECT_NE(capture.text().find("bitfield invalid:"), std::string::npos) << capture.text();
  }
}

TEST(Registers, AttributesAndTheirErrors) {
  struct Case {
    const char* attributes;
    const char* message;
  };
  // Address space, caption and id are required. Where the id itself is absent, the location in the
  // message has no ID part. An addr is left out in all four cases without being reported.
  const Case cases[] = {
      {"id=\"r\" caption=\"R\"", "[Line:1 Element:register ID:r] Address space not defined\n"},
      {"id=\"r\" address_space=\"mm\"", "[Line:1 Element:register ID:r] caption length invalid\n"},
      {"caption=\"R\" address_space=\"mm\"", "[Line:1 Element:register] id length invalid\n"},
      {"id=\"r\" caption=\"R\" address_space=\"mm\" width=\"8\"", "Unknown attribute:width\n"},
  };
  for (const Case& c : cases) {
    DebugLogCapture capture;
    Root root;
    EXPECT_FALSE(load(root, registers(std::string("<register ") + c.attributes + "/>")));
    EXPECT_NE(capture.text().find(c.message), std::string::npos) << capture.text();
    EXPECT_NE(capture.text().find("register invalid:"), std::string::npos) << capture.text();
  }

  DebugLogCapture capture;
  Root root;
  EXPECT_FALSE(load(root, registers("<register id=\"r\" caption=\"R\" address_space=\"mm\"><bit/></register>")));
  EXPECT_NE(capture.text().find("Unknown element:bit\n"), std::string::npos) << capture.text();
}

TEST(Registers, UnknownBitfieldAttributeIsLoggedByBothParts) {
  DebugLogCapture capture;
  Root root;
  EXPECT_FALSE(load(root, registers("<register id=\"r\" caption=\"R\" address_space=\"mm\">"
                                    "<bitfield id=\"f\" colour=\"red\"/></register>")));
  const std::string log = capture.text();
  // This line carries no location, unlike the one checked next; both have to be written for a
  // single bad attribute.
  EXPECT_NE(log.find("Attribute not recognized:colour\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[Line:1 Element:bitfield ID:f] Unknown attribute:colour\n"), std::string::npos) << log;
}

TEST(Registers, ValuesAfterLoading) {
  Root root;
  // The document order is b, a, a on purpose: lookup by address goes through the ids in order, so
  // "a" wins over "b" at 0x20 although it was declared later.
  ASSERT_TRUE(load(root, registers("<register id=\"b\" caption=\"Gain\" addr=\"0x20\" default=\"0x10\" "
                                   "address_space=\"i2c\"/>"
                                   "<register id=\"a\" caption=\"First\" addr=\"0x20\" address_space=\"mm\"/>"
                                   "<register id=\"a\" caption=\"Second\" addr=\"0x30\" address_space=\"mm\"/>")));
  Register* gain = root.registers()->find_register("b", true);
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->default_value(), 16u);
  // A register starts with its default as its value.
  EXPECT_EQ(gain->value(), 16u);
  EXPECT_EQ(gain->address(), 0x20u);
  EXPECT_EQ(gain->access_method(), KR_DEBUG_ACCESS_I2C);
  EXPECT_STREQ(gain->caption(), "Gain");

  EXPECT_STREQ(root.registers()->find_register("a", false)->caption(), "First") << "the first of an id stays";
  EXPECT_EQ(root.registers()->find_register_by_address(0x20), root.registers()->find_register("a", false))
      << "the first in id order";
  // The second "a" was dropped because the id was taken, so its address leads nowhere.
  EXPECT_EQ(root.registers()->find_register_by_address(0x30), nullptr) << "the shadowed register is never found";

  // The attributes of a register can be looked up by name just like its bitfields.
  for (const char* name : {"caption", "addr", "address_space", "default"})
    EXPECT_NE(gain->find_value(name), nullptr) << name;

  DebugLogCapture capture;
  // With false a failed lookup stays silent, which suits a mere probe; with true it is logged.
  EXPECT_EQ(root.registers()->find_register("missing", false), nullptr);
  EXPECT_EQ(capture.text(), "");
  EXPECT_EQ(root.registers()->find_register("missing", true), nullptr);
  EXPECT_EQ(gain->find_value("missing"), nullptr);
  EXPECT_NE(capture.text().find("id not found:missing\n"), std::string::npos) << capture.text();
}

TEST(Registers, AddressCanReferToAnotherRegistersBitfield) {
  Root root;
  // Bits 8 to 15 of 0x1234 are 0x12, which becomes the address of "r".
  ASSERT_TRUE(load(root, registers("<register id=\"base\" caption=\"Base\" default=\"0x1234\" address_space=\"mm\">"
                                   "<bitfield id=\"page\" start_bit=\"8\" num_bits=\"8\"/></register>"
                                   "<register id=\"r\" caption=\"R\" addr=\"base:page\" address_space=\"mm\"/>")));
  EXPECT_EQ(root.registers()->find_register("r", false)->address(), 0x12u);
  Base_Val_Type* target = nullptr;
  ASSERT_TRUE(val_parser(&root, "base:page", target, true));
  // The parser returns the bitfield's own value object and not a copy, so later changes to the
  // register are seen through the reference.
  EXPECT_EQ(target, root.registers()->find_register("base", false)->find_value("page"));
  target = nullptr;
  // The third part is ignored rather than refused.
  ASSERT_TRUE(val_parser(&root, "base:page:extra", target, true)) << "the two-part reading comes first";
  EXPECT_EQ(target, root.registers()->find_register("base", false)->find_value("page"));
}

} // namespace
