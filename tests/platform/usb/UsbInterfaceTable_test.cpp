/*
 * Reads a text table that maps interface class GUIDs to vendor and product ids, then queries it
 * with carries(). Some tests hand strings to parse(), the others hand file paths to load(). Both
 * report failure through the UsbError argument and return an empty table with it, so a caller
 * should look at the error before using the table.
 */
#include "platform/usb/UsbInterfaceTable.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kr {
namespace {

const char* boards = "{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}";
const char* older = "{5F203229-5063-4d62-B30B-8E81C3A529CB}";

// Dereferences without a check, so pass only text that is known to parse.
InterfaceGuid guid(const char* text) { return *InterfaceGuid::parse(text); }

TEST(UsbInterfaceTableTest, MapsEachClassToItsIds) {
  UsbError error;
  // Mixes CRLF and LF endings, a comment line, an empty line, a comment after the ids, a tab as
  // separator and a last line without an ending. The second GUID stands on two lines whose ids add
  // up: 0400:2005 and 0400:200a, then 04b4:8613.
  auto table = UsbInterfaceTable::parse("# comment\r\n"
                                        "\r\n"
                                        "{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}  0400:2007   # current boards\r\n"
                                        "{5F203229-5063-4d62-B30B-8E81C3A529CB}\t0400:2005 0400:200a\n"
                                        "{5F203229-5063-4d62-B30B-8E81C3A529CB} 04b4:8613",
                                        error);
  ASSERT_FALSE(error.failed()) << error.text;
  EXPECT_TRUE(table.carries(guid(boards), 0x0400, 0x2007));
  // This id belongs to the other class, so a match on the id alone would be wrong.
  EXPECT_FALSE(table.carries(guid(boards), 0x0400, 0x2005));
  EXPECT_TRUE(table.carries(guid(older), 0x0400, 0x200A));
  EXPECT_TRUE(table.carries(guid(older), 0x04B4, 0x8613));
  EXPECT_FALSE(table.carries(guid("{00000000-0000-0000-0000-000000000000}"), 0x0400, 0x2007));
}

TEST(UsbInterfaceTableTest, RefusesAMalformedTableNamingTheLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}", "interface table line 1: no USB ids"},
      {"# ok\nA0C18B8B 0400:2007", "interface table line 2: not a GUID"},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0}x 0400:2007", "interface table line 1: not a GUID"},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0} 0400-2007",
       "interface table line 1: \"0400-2007\" is not vendor:product in hexadecimal"},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0} 10400:2007",
       "interface table line 1: \"10400:2007\" is not vendor:product in hexadecimal"},
      {"{A0C18B8B-194E-4ddb-B688-DF8BB90414F0} 0400:",
       "interface table line 1: \"0400:\" is not vendor:product in hexadecimal"},
  };
  for (const auto& c : cases) {
    UsbError error;
    auto table = UsbInterfaceTable::parse(c.text, error);
    EXPECT_EQ(error.code, EINVAL) << c.text;
    EXPECT_EQ(error.text, c.message);
    EXPECT_TRUE(table.empty());
  }
}

TEST(UsbInterfaceTableTest, TheShippedTableMapsBothBoardClasses) {
  UsbError error;
  // KR_TEST_FIXTURES must expand to a string literal, as it is joined to the text behind it; the
  // path climbs two folders from there.
  auto table = UsbInterfaceTable::load(KR_TEST_FIXTURES "/../../bulkwire/Bulkwire.interfaces", error);
  ASSERT_FALSE(error.failed()) << error.text;
  EXPECT_TRUE(table.carries(guid(boards), 0x0400, 0x2007));
  for (std::uint16_t product : {0x2005, 0x2009, 0x200A})
    EXPECT_TRUE(table.carries(guid(older), 0x0400, product)) << std::hex << product;
}

TEST(UsbInterfaceTableTest, AMissingFileSaysWhichOne) {
  UsbError error;
  auto table = UsbInterfaceTable::load("/nonexistent/Bulkwire.interfaces", error);
  EXPECT_EQ(error.code, ENOENT);
  EXPECT_EQ(error.text, "cannot read the interface table /nonexistent/Bulkwire.interfaces");
  EXPECT_TRUE(table.empty());
}

// A path that names a device or a folder is refused before it is read, so
// /dev/zero can never hold the bus scan.
TEST(UsbInterfaceTableTest, OnlyARegularFileIsRead) {
  for (const char* path : {"/dev/zero", "/"}) {
    UsbError error;
    auto table = UsbInterfaceTable::load(path, error);
    // Asks only for a failure and not for a certain code, so a device and a folder may be refused
    // for different reasons.
    EXPECT_TRUE(error.failed()) << path;
    EXPECT_TRUE(table.empty()) << path;
  }
}

} // namespace
} // namespace kr
