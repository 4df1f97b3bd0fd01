/*
 * Checks which strings parse as a GUID in braces, that parsed values compare without regard to
 * letter case, and that the parser stays within the characters it needs.
 */
#include "platform/usb/InterfaceGuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace kr {
namespace {

TEST(InterfaceGuidTest, ParsesTheBracedForm) {
  // Text after the closing brace is accepted, so a caller that minds it must check for itself. The
  // refused forms lack a brace, have a digit too few or too many, use a plus for a hyphen, or hold
  // the letter O where a zero belongs.
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}", true},
      {"{a0c18b8b-194e-4DDB-b688-df8bb90414f0}", true},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0} text after the brace", true},
      {"A0C18B8B-194E-4ddb-B688-DF8BB90414F0", false},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0", false},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F}", false},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F00}", false},
      {"{A0C18B8B-194E-4ddb-B688+DF8BB90414F0}", false},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB9O414F0}", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InterfaceGuid::parse(c.text).has_value(), c.valid) << c.text;
  EXPECT_FALSE(InterfaceGuid::parse(nullptr));
}

TEST(InterfaceGuidTest, ComparesByValueWhateverTheCase) {
  auto upper = InterfaceGuid::parse("{A0C18B8B-194E-4DDB-B688-DF8BB90414F0}");
  auto lower = InterfaceGuid::parse("{a0c18b8b-194e-4ddb-b688-df8bb90414f0}");
  auto other = InterfaceGuid::parse("{5F203229-5063-4d62-B30B-8E81C3A529CB}");
  // Stops before the comparisons, which dereference all three.
  ASSERT_TRUE(upper && lower && other);
  EXPECT_EQ(*upper, *lower);
  EXPECT_NE(*upper, *other);
}

TEST(InterfaceGuidTest, ReadsNothingBeyondTheBracedForm) {
  // Exactly the 38 characters, no terminator: AddressSanitizer catches any read past them.
  const char* text = "{5F203229-5063-4d62-B30B-8E81C3A529CB}";
  // Two braces, 32 digits and four hyphens make 38.
  auto exact = std::make_unique<char[]>(38);
  std::memcpy(exact.get(), text, 38);
  EXPECT_TRUE(InterfaceGuid::parse(exact.get()));
  // Four characters and the terminator fill the 5 bytes, so the parser must stop there and not go
  // on towards 38.
  auto shorter = std::make_unique<char[]>(5);
  std::memcpy(shorter.get(), "{5F2", 5);
  EXPECT_FALSE(InterfaceGuid::parse(shorter.get()));
}

} // namespace
} // namespace kr
