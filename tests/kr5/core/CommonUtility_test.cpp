/*
 * Tables of inputs and expected results pin down the text, number, bit, colour and list helpers,
 * edge cases included. Most of them are plain functions without state between calls. The
 * formatting helpers follow the default QLocale, so those tests run in a fixture that sets US
 * English and puts the C locale back afterwards.
 */
#include "kr5/core/CommonUtility.h"
#include "kr5/core/Exception.h"
#include "kr5/core/SharedConstants.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The default locale is shared by the whole process. TearDown resets it even after a test has
// switched to German, so tests that follow do not depend on the order of runs.
class EnglishLocale : public ::testing::Test {
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// The trimming works in place and needs a writable copy. The input may have at most 63 characters,
// as the buffer also holds the terminating zero.
std::string trimmed(const char* in, int* removed = nullptr) {
  char buf[64];
  std::strcpy(buf, in);
  const int n = TrimWhiteSpace(buf);
  if (removed)
    *removed = n;
  return buf;
}

TEST(TextInPlace, TrimStripAndTabs) {
  int removed = 0;
  EXPECT_EQ(trimmed("  ab \t", &removed), "ab");
  // Two characters go at the front and two at the end; the inside of the text is not touched.
  EXPECT_EQ(removed, 4);
  EXPECT_EQ(trimmed("   ", &removed), "");
  EXPECT_EQ(removed, 3);

  char a[] = "x\r\n\r";
  EXPECT_STREQ(StripLineEnd(a), "x");
  char b[] = "\n";
  EXPECT_STREQ(StripLineEnd(b), "");
  char c[] = "a\tb\t";
  TabsToSpaces(c);
  EXPECT_STREQ(c, "a b ");
}

TEST(NumbersInText, ExtractInteger) {
  // Only the first number counts, and values beyond the int range stop at INT_MAX or INT_MIN. A
  // minus without digits still counts as found, with the value 0.
  struct Case {
    const char* text;
    bool found;
    int value;
  } cases[] = {
      {"ab 12 3", true, 12},
      {"-x", true, 0},
      {"a -7", true, -7},
      {"99999999999999", true, INT_MAX},
      {"-99999999999999", true, INT_MIN},
      {"2147483648", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      {"none", false, 42},
  };
  for (const Case& c : cases) {
    // 42 marks an untouched variable: when nothing is found, the caller's value must stay as it
    // was.
    int v = 42;
    EXPECT_EQ(ExtractInteger(c.text, v), c.found) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    int w = 42;
    EXPECT_EQ(ExtractInteger(QString::fromLatin1(c.text), w), c.found) << c.text;
    EXPECT_EQ(w, c.value) << c.text;
  }
}

TEST(NumbersInText, ExtractNumber) {
  // A sign counts only directly before the number, so "- 2.5" gives 2.5. An exponent without
  // digits is ignored, as in "1e", and a lone point is skipped, as in "a.b7".
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"ab1.5e6", 1.5e6}, {"x.1", 0.1},   {"-.5", -0.5}, {"-0.5", -0.5},  {"v=+3", 3.0},
      {"1e", 1.0},        {"- 2.5", 2.5}, {"a.b7", 7.0}, {"2E-3V", 2e-3},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ExtractNumber(c.text), c.value) << c.text;

  for (const char* none : {"x -", "", "abc", "+ - ."}) {
    try {
      ExtractNumber(QString::fromLatin1(none));
      ADD_FAILURE() << "no exception for '" << none << "'";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Extract Number: no number found.");
    }
  }
}

TEST(NumbersInText, IsNumericList) {
  EXPECT_TRUE(IsNumericList("1, 2;3 -4 +.5"));
  EXPECT_TRUE(IsNumericList(""));
  // Unlike ExtractNumber, the list check knows no exponents, so the letter e makes the text
  // invalid.
  EXPECT_FALSE(IsNumericList("1e5"));
  EXPECT_FALSE(IsNumericList("1 a"));
}

TEST(LineBreaks, ConvertAndNormalize) {
  // CR LF and LF CR each count as one break, so "d\n\re" gets a single one, while two equal
  // characters in a row stay two breaks.
  EXPECT_EQ(ConvertLineBreaks("a\nb\rc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
  EXPECT_EQ(ConvertLineBreaks("abc"), "abc");
  EXPECT_EQ(ConvertLineBreaks("a\n\n"), "a\r\n\r\n");
  EXPECT_EQ(ConvertLineBreaks("\r\n\r"), "\r\n\r\n"); // CR LF, then a lone CR
  EXPECT_EQ(ConvertLineBreaks(""), "");
  EXPECT_EQ(NormalizeLineBreaks("a\r\nb\n"), "a\rb\r");
  EXPECT_EQ(NormalizeLineBreaks("a\r"), "a\r");
}

TEST_F(EnglishLocale, FormattingFollowsTheLocale) {
  EXPECT_EQ(FormatValue("%0.3n", 1234567.891), "1,234,567.891");
  EXPECT_EQ(FormatValue("%n", 1000), "1,000.00");
  EXPECT_EQ(FormatValue("f=%0.2f Hz", 3.14159), "f=3.14 Hz");
  // Three decimals give "2.500", from which the trailing zeros are removed.
  EXPECT_EQ(FormatFloatTrimmed(2.5, 3), "2.5");
  EXPECT_EQ(FormatFloatTrimmed(1000, 2), "1,000");
  EXPECT_EQ(FormatFloatTrimmed(3, 0), "3");
  EXPECT_EQ(FormatFloatTrimmed(30, 0), "30"); // no decimal symbol: zeros stay
  EXPECT_EQ(GetNumberTextWidth(12.25, false), 3);
  EXPECT_EQ(GetNumberTextWidth(12345, false), 5);
  // Seven digits and two thousands separators make 9.
  EXPECT_EQ(GetNumberTextWidth(1234567, true), 9);
  EXPECT_EQ(FormatPadded("%0.1f", 8, 3.14), "     3.1");
  // Text wider than the field is returned whole, not cut.
  EXPECT_EQ(PadText(3, "abcd"), "abcd");
  EXPECT_EQ(PadText(5, "ab"), "   ab");
}

TEST_F(EnglishLocale, GermanLocaleSwapsSeparators) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FormatValue("%0.3n", 1234567.891), "1.234.567,891");
  EXPECT_EQ(FormatFloatTrimmed(2.5, 3), "2,5");
}

TEST(Bits, LogsPowersAndEndianness) {
  EXPECT_EQ(IntToBinaryString(5), QString(29, u'0') + "101");
  // For 17 the neighbouring powers are 16 and 32, hence 5, 4 and 16. Zero has no logarithm and
  // gets the fixed results 1, 0 and 1.0.
  struct Case {
    std::uint64_t v;
    int ceil, floor;
    double pow2;
  } cases[] = {{0, 1, 0, 1.0},   {1, 0, 0, 1.0},   {2, 1, 1, 2.0},    {3, 2, 1, 2.0},
               {16, 4, 4, 16.0}, {17, 5, 4, 16.0}, {100, 7, 6, 64.0}, {~0ull, 64, 63, 9223372036854775808.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CeilLog2(c.v), c.ceil) << c.v;
    EXPECT_EQ(FloorLog2(c.v), c.floor) << c.v;
    EXPECT_EQ(FloorPowerOf2(c.v), c.pow2) << c.v;
  }
  std::uint32_t words[2] = {0x11223344, 0xAABBCCDD};
  // The second argument counts words, so 0 changes nothing and 1 swaps just the first of the two.
  Change32BitEndianess(words, 0);
  EXPECT_EQ(words[0], 0x11223344u);
  Change32BitEndianess(words, 1);
  EXPECT_EQ(words[0], 0x44332211u);
  EXPECT_EQ(words[1], 0xAABBCCDDu);
}

TEST(Colours, BlendAverageInvert) {
  // The factor is the first colour's share: 255 * 0.25 = 63.75, cut down to 63 or 0x3F in each
  // channel.
  EXPECT_EQ(BlendColors(0xFFFFFF, 0x000000, 0.25), 0x3F3F3Fu);
  EXPECT_EQ(BlendColors(0xFFFFFF, 0x000000, 1.5), 0xFFFFFFu);
  EXPECT_EQ(BlendColors(0xFF123456, 0x80000000, 1.0), 0x123456u); // top byte dropped
  // The second colour's share becomes 1 - 2 = -1, which would give -255 per channel without the
  // limit.
  EXPECT_EQ(BlendColors(0x000000, 0xFFFFFF, 2.0), 0x000000u);     // clamps at 0
  // The red bytes add up to 256 before halving, which gives 0x80, so the sum must not be cut to
  // one byte.
  EXPECT_EQ(AverageColors(0x0000FF, 0x000001), 0x000080u);
  EXPECT_EQ(InvertColor(0x123456), 0xEDCBA9u);
}

TEST(StringLists, ConcatenateAndSplit) {
  EXPECT_EQ(ConcatenateStringList({"a", "b"}, ";"), "a;b;");
  EXPECT_EQ(ConcatenateStringList({}, ";"), "");
  // A separator inside quotes belongs to the field, and a doubled quote stands for one. A trailing
  // separator adds an empty last field, but an empty line has no fields at all.
  struct Case {
    const char* text;
    QStringList fields;
  } cases[] = {
      {"a|\"b|c\"|", {"a", "b|c", ""}},
      {"", {}},
      {" a | b ", {" a ", " b "}},
      {"|", {"", ""}},
      {"\"say \"\"hi\"\"\"|x", {"say \"hi\"", "x"}},
      {"one", {"one"}},
  };
  for (const Case& c : cases) {
    QStringList raw;
    EXPECT_EQ(SplitDelimited(c.text, u'|', &raw), c.fields) << c.text;
    // The raw fields are the line's own text, quotes kept.
    EXPECT_EQ(raw.size(), c.fields.size()) << c.text;
    // Joining the raw fields must give back the line exactly, so no character may be lost or
    // unquoted in them.
    EXPECT_EQ(raw.join(u'|'), QString::fromUtf8(c.text));
  }
}

TEST(SharedConstants, NamesThatStoredPlotsRelyOn) {
  // The plot channel tests look up their noise limits under this exact spelling.
  EXPECT_STREQ(AverageNoiseLimitName, "AverageNoiseLimmit");
  EXPECT_STREQ(ActiveChannelNumberFormat, ",  Active Channel: %s (Channel %d)");
}

} // namespace
