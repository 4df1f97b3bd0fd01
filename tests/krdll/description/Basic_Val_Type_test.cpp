/*
 * Checks how a typed value moves between its text and the C++ variable it is bound to. A text
 * given with set_text reaches the variable through refresh, which reads it as a literal or as a
 * reference into the Root; update_text rebuilds the text from the variable, and set changes the
 * variable directly and may run a callback. The last tests cover val_parser, which resolves the
 * references, and the splitting and integer helpers beside it.
 */
#include "krdll/description/values/Basic_Val_Type.h"
#include "krdll/description/tree/Root.h"
#include "krdll/description/values/Val_Parser.h"
#include "tests/support/DescriptionTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using kr::test::CommaLocale;
using kr::test::DebugLogCapture;

// One text with its result in both number kinds. The word column shows the conversion: the
// fraction is cut toward zero, then the low 32 bits are kept, so "-1.9" becomes -1 and 0xFFFFFFFF,
// and 4294967296 (2 to the power 32) becomes 0.
struct Number_Case {
  const char* text;
  double as_double;
  std::uint32_t as_word;
};

// The number rule as a table: C notation, '.' as decimal point, and the
// unsigned kind keeping the low 32 bits.
const Number_Case number_cases[] = {
    {"", 0, 0},
    {"12", 12, 12},
    {"0x10", 16, 16},
    {"0x100000", 1048576, 0x100000},
    {"010", 8, 8},
    {"08", 8, 8},
    {"1e3", 1000, 1000},
    {"1.5", 1.5, 1},
    {"-1", -1, 0xFFFFFFFF},
    {"-1.9", -1.9, 0xFFFFFFFF},
    {"0xFFFFFFFF", 4294967295.0, 0xFFFFFFFF},
    {"4294967295", 4294967295.0, 0xFFFFFFFF},
    {"4294967296", 4294967296.0, 0},
};

// Kept apart from the tests so that the same table can run under two locales. The variables start
// at -7 and 7, values that no row expects, so a refresh that succeeds without writing is noticed,
// also for the empty text that reads as 0.
void expect_number_table() {
  Root root;
  for (const auto& c : number_cases) {
    double d = -7;
    Basic_Val_Type<double> real(&d);
    real.set_text(c.text);
    EXPECT_TRUE(real.refresh(&root)) << c.text;
    EXPECT_DOUBLE_EQ(d, c.as_double) << c.text;

    std::uint32_t w = 7;
    Basic_Val_Type<std::uint32_t> word(&w);
    word.set_text(c.text);
    EXPECT_TRUE(word.refresh(&root)) << c.text;
    EXPECT_EQ(w, c.as_word) << c.text;
  }
  // Going back to text, a double is written with six decimals whatever text it came from.
  double d = 0;
  Basic_Val_Type<double> real(&d);
  real.set_text("1.5");
  ASSERT_TRUE(real.refresh(&root));
  real.update_text();
  EXPECT_EQ(real.text(), "1.500000");

  // A text referring to a number holds it with two decimals.
  root.find_value("calculated_clk_freq")->set_text("1234.5");
  ASSERT_TRUE(root.find_value("calculated_clk_freq")->refresh(&root));
  char* bound = nullptr;
  Basic_Val_Type<char*> text(&bound);
  text.set_text("calculated_clk_freq");
  ASSERT_TRUE(text.refresh(&root));
  EXPECT_STREQ(bound, "1234.50");
}

TEST(Basic_Val_Type, NumberRule) { expect_number_table(); }

// The C library's number functions follow the process locale, under which "1.5" could stop at the
// point and output could contain a comma. The table must hold unchanged, and where no such locale
// is installed the test is skipped, not passed.
TEST(Basic_Val_Type, NumberRuleUnderADecimalCommaLocale) {
  CommaLocale locale;
  if (!locale.active())
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  expect_number_table();
}

// The whole text has to be a number: a trailing blank, a decimal comma, an unknown word and a hex
// prefix without digits are each refused.
TEST(Basic_Val_Type, TextsThatAreNoNumberFailAndAreLogged) {
  DebugLogCapture capture;
  Root root;
  double d = 3;
  Basic_Val_Type<double> real(&d);
  for (const char* text : {"12 ", "1,5", "abc", "0x"}) {
    real.set_text(text);
    EXPECT_FALSE(real.refresh(&root)) << text;
    EXPECT_NE(capture.text().find(std::string("XML_LIB:Value invalid: ") + text + "\n"), std::string::npos) << text;
  }
  EXPECT_EQ(d, 3) << "a failed refresh leaves the variable alone";
}

// Boolean words are accepted in all upper or all lower case, so "True" fails. Numbers keep only
// the low 8 bits in this kind: 256 becomes 0 and 0x1FF becomes 0xFF.
TEST(Basic_Val_Type, BooleanWordsInTheUnsignedKinds) {
  DebugLogCapture capture;
  Root root;
  unsigned char byte = 9;
  Basic_Val_Type<unsigned char> value(&byte);
  const std::pair<const char*, unsigned char> words[] = {{"TRUE", 1},  {"false", 0}, {"true", 1},
                                                         {"FALSE", 0}, {"256", 0},   {"0x1FF", 0xFF}};
  for (const auto& [text, expected] : words) {
    value.set_text(text);
    EXPECT_TRUE(value.refresh(&root)) << text;
    EXPECT_EQ(byte, expected) << text;
  }
  value.set_text("True");
  EXPECT_FALSE(value.refresh(&root));
  EXPECT_NE(capture.text().find("Value invalid: True"), std::string::npos);

  double d = 0;
  Basic_Val_Type<double> real(&d);
  real.set_text("true");
  EXPECT_FALSE(real.refresh(&root)) << "only the unsigned kinds take boolean words";
}

// Takes each word to its enumerator and back through one reused value, so each step must replace
// the previous result. Matching is exact, including case, and the empty text is an error here
// although the number kinds read it as 0.
template <typename E> void expect_words(const std::vector<std::pair<const char*, E>>& words) {
  Root root;
  E bound{};
  Basic_Val_Type<E> value(&bound);
  for (const auto& [word, expected] : words) {
    value.set_text(word);
    EXPECT_TRUE(value.refresh(&root)) << word;
    EXPECT_EQ(bound, expected) << word;
    value.update_text();
    EXPECT_EQ(value.text(), word);
  }
  for (const char* wrong : {"", "HEX", "x"}) {
    value.set_text(wrong);
    EXPECT_FALSE(value.refresh(&root)) << wrong;
  }
}

TEST(Basic_Val_Type, EnumerationWords) {
  expect_words<KrNumValueType>({{"hex", KrHex}, {"integer", KrInteger}, {"float", KrFloat}});
  expect_words<KrRegisterType>(
      {{"ro", KR_REGISTER_TYPE_READ_ONLY}, {"rw", KR_REGISTER_TYPE_READ_WRITE}, {"wo", KR_REGISTER_TYPE_WRITE_ONLY}});
  expect_words<KrRegisterAction>({{"read", KR_REGISTER_ACTION_READ}, {"write", KR_REGISTER_ACTION_WRITE}});
  expect_words<KrBitSize>({{"8", KR_BIT_SIZE_8}, {"16", KR_BIT_SIZE_16}});
  expect_words<Kr_Debug_Access_Method>({{"mm", KR_DEBUG_ACCESS_MEMORY_MAPPED},
                                        {"spi", KR_DEBUG_ACCESS_SPI},
                                        {"port_fpga", KR_DEBUG_ACCESS_PORT_FPGA_REGISTER},
                                        {"i2c", KR_DEBUG_ACCESS_I2C},
                                        {"private", KR_DEBUG_ACCESS_PRIVATE}});
  expect_words<KrDataFormat>(
      {{"binary", KrBinaryFormat}, {"offset", KrOffsetBinaryFormat}, {"twos", KrTwosComplementFormat}});

  // This enumerator has no word of its own in the table above, and its text becomes "unknown"
  // instead of keeping an older one.
  Kr_Debug_Access_Method sfr = KR_DEBUG_ACCESS_CYPRESS_SFR;
  Basic_Val_Type<Kr_Debug_Access_Method> method(&sfr);
  method.update_text();
  EXPECT_EQ(method.text(), "unknown");
}

// The counter is shared by three values through the callback's data pointer, so it runs on from
// one part to the next: 0 after setting the same 5, 1 after 6, and 2 only once the text really
// changes.
TEST(Basic_Val_Type, SetRunsTheCallbackOnlyOnAChange) {
  int calls = 0;
  const auto count = [](void* data) { ++*static_cast<int*>(data); };
  std::uint32_t w = 5;
  Basic_Val_Type<std::uint32_t> word(&w);
  word.set_change_callback(count, &calls);
  EXPECT_TRUE(word.set(5));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(word.set(6));
  EXPECT_EQ(calls, 1);

  double d = 1;
  Basic_Val_Type<double> real(&d);
  real.set_change_callback(count, &calls);
  // Setting a NaN is treated as no change: the callback stays silent and the variable keeps its 1.
  real.set(std::nan(""));
  EXPECT_EQ(calls, 1) << "a NaN compares equal";
  EXPECT_EQ(d, 1);

  char* bound = nullptr;
  Basic_Val_Type<char*> text(&bound);
  text.set_change_callback(count, &calls);
  char empty[] = "";
  text.set(empty);
  EXPECT_EQ(calls, 1) << "a text bound to nothing is the empty text";
  char name[] = "name";
  text.set(name);
  EXPECT_EQ(calls, 2);
  EXPECT_STREQ(bound, "name");
  EXPECT_NE(bound, name) << "the value keeps its own copy";
}

// Text and printed value can differ for the same variable. The 32-bit text is written as a signed
// number, so 0x80000000 gives -2147483648, while print shows the variable as unsigned.
TEST(Basic_Val_Type, UpdateTextAndPrint) {
  std::uint32_t w = 0x80000000;
  Basic_Val_Type<std::uint32_t> word(&w);
  word.update_text();
  EXPECT_EQ(word.text(), "-2147483648");
  std::ostringstream printed;
  word.print(printed);
  EXPECT_EQ(printed.str(), "val_str:-2147483648 val:2147483648");

  // The text holds the number 65, but a stream writes an unsigned char as a character, hence the
  // A.
  unsigned char b = 'A';
  Basic_Val_Type<unsigned char> byte(&b);
  byte.update_text();
  std::ostringstream printed_byte;
  byte.print(printed_byte);
  EXPECT_EQ(printed_byte.str(), "val_str:65 val:A");

  KrBitSize size = KR_BIT_SIZE_16;
  Basic_Val_Type<KrBitSize> bits(&size);
  bits.set_text("16");
  std::ostringstream printed_bits;
  bits.print(printed_bits);
  EXPECT_EQ(printed_bits.str(), "val_str:16 val:KR_BIT_SIZE_16");
}

// Longer texts are shortened without failing the refresh. Refreshing from an empty text then
// leaves an empty string bound, not a null pointer.
TEST(Basic_Val_Type, TextValuesAreCutAt255Characters) {
  Root root;
  char* bound = nullptr;
  Basic_Val_Type<char*> text(&bound);
  text.set_text(std::string(300, 'x'));
  EXPECT_TRUE(text.refresh(&root));
  EXPECT_EQ(std::string(bound), std::string(255, 'x'));
  text.set_text("");
  EXPECT_TRUE(text.refresh(&root));
  EXPECT_STREQ(bound, "");
}

// The global is set to 3000000000, which lies above the signed 32-bit range but fits the unsigned
// one. The double and the word therefore receive it intact, while a text goes through a signed
// value: 3000000000 - 4294967296 = -1294967296.
TEST(Val_Parser, GlobalsAreReferencedByName) {
  Root root;
  bool valid = false;
  auto* calculated = dynamic_cast<Basic_Val_Type<double>*>(root.find_value("calculated_clk_freq"));
  ASSERT_NE(calculated, nullptr);
  calculated->set(3000000000.0);

  double d = 0;
  Basic_Val_Type<double> real(&d);
  real.set_text("calculated_clk_freq");
  EXPECT_TRUE(real.refresh(&root));
  EXPECT_EQ(d, 3000000000.0);

  std::uint32_t w = 0;
  Basic_Val_Type<std::uint32_t> word(&w);
  word.set_text("calculated_clk_freq");
  EXPECT_TRUE(word.refresh(&root));
  EXPECT_EQ(w, 3000000000u);

  // A text refers to a number above 2^31 as its signed value.
  char* bound = nullptr;
  Basic_Val_Type<char*> text(&bound);
  text.set_text("calculated_clk_freq");
  EXPECT_TRUE(text.refresh(&root));
  EXPECT_STREQ(*text.get(&valid), "-1294967296.00");

  KrBitSize size = KR_BIT_SIZE_8;
  Basic_Val_Type<KrBitSize> bits(&size);
  bits.set_text("fpga_clk_freq");
  EXPECT_FALSE(bits.refresh(&root)) << "an enumeration refers only to its own kind";
}

// The last argument decides whether an ordinary miss is logged. The length check ignores it: "a:"
// with 253 letters makes 255 characters and misses quietly, and one letter more is logged even
// with false.
TEST(Val_Parser, ReferencesUpTo255Characters) {
  DebugLogCapture capture;
  Root root;
  Base_Val_Type* target = nullptr;
  const std::string longest = "a:" + std::string(253, 'b');
  EXPECT_FALSE(val_parser(&root, longest, target, false));
  EXPECT_EQ(capture.text(), "") << "a quiet miss";
  EXPECT_FALSE(val_parser(&root, longest + "b", target, false));
  EXPECT_NE(capture.text().find("XML_LIB:val_parser:val too long to process:" + longest + "b\n"), std::string::npos);

  // A name without a colon that is no global cannot be split, whereas "a:b" splits and then finds
  // no target; the two give different messages.
  EXPECT_FALSE(val_parser(&root, "nothing", target, true));
  EXPECT_NE(capture.text().find("val_parser:could not split string:nothing"), std::string::npos);
  EXPECT_FALSE(val_parser(&root, "a:b", target, true));
  EXPECT_NE(capture.text().find("val_parser:Could not be parsed:a:b"), std::string::npos);
}

// Empty pieces are skipped, so "::x::y" yields x and y, and pieces beyond those asked for are
// dropped. Too few pieces, as in "x:", make the split fail.
TEST(Val_Parser, SplitLikeStrtok) {
  std::string a, b, c;
  EXPECT_TRUE(split_pair("reg1:mode:extra", a, b));
  EXPECT_EQ(a + "|" + b, "reg1|mode");
  EXPECT_TRUE(split_pair("::x::y", a, b));
  EXPECT_EQ(a + "|" + b, "x|y");
  EXPECT_FALSE(split_pair("x:", a, b));
  EXPECT_TRUE(split_triple("t:c:v", a, b, c));
  EXPECT_EQ(a + "|" + b + "|" + c, "t|c|v");
  EXPECT_FALSE(split_triple("t:c", a, b, c));
}

// The result is signed: 0xFFFFFFFF keeps its bits and reads as -1, and -7.9 is cut toward zero to
// -7. When the text is a reference, target is set to the value it names.
TEST(Val_Parser, IntegerValueKeepsTheLow32Bits) {
  Root root;
  std::int32_t number = 0;
  Base_Val_Type* target = nullptr;
  EXPECT_TRUE(parse_integer_value(&root, "0xFFFFFFFF", number, target, false));
  EXPECT_EQ(number, -1);
  EXPECT_TRUE(parse_integer_value(&root, "-7.9", number, target, false));
  EXPECT_EQ(number, -7);
  EXPECT_TRUE(parse_integer_value(&root, "fpga_clk_freq", number, target, false));
  EXPECT_NE(target, nullptr);
}

} // namespace
