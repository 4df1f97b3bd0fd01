/*
 * Pins the exact text of log records: one line each, fields parted by tabs, with tabs, line breaks
 * and backslashes inside a field escaped.
 */
#include "platform/log/LogText.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

namespace {

using kr::test::ManualClock;

TEST(LogText, EscapesEverythingThatWouldBreakTheLine) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"plain", "plain"}, {"a\r\nb", "a\\r\\nb"}, {"tab\there", "tab\\there"}, {"C:\\Temp\\n", "C:\\\\Temp\\\\n"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kr::EscapeLogText(c.text), c.escaped) << c.text;
}

TEST(LogText, RecordHoldsTimeKindCategoryColourAndText) {
  const auto time = ManualClock::localTime(2026, 12, 7, 13, 5, 22, 123);
  // The colour's lowest byte is red, so 0x57B12A is printed as #2AB157, its bytes reversed.
  EXPECT_EQ(kr::FormatLogRecord(time, kr::csmError, "TFormPlot", 0x57B12A, "line 1\nline 2"),
            "2026-12-07 13:05:22.123\tError\tTFormPlot\t#2AB157\tline 1\\nline 2");
  EXPECT_EQ(kr::FormatLogRecord(time, kr::csmEnterMethod, "a\tb", 0, "x"),
            "2026-12-07 13:05:22.123\tEnterMethod\ta\\tb\t#000000\tx");
}

TEST(LogText, FormatsLongTexts) {
  // The result is 5002 characters long, so a shorter fixed buffer would show.
  const std::string longText(5000, 'x');
  EXPECT_EQ(kr::FormatLogText("%s-%d", longText.c_str(), 7), longText + "-7");
  EXPECT_EQ(kr::FormatLogText("%s", ""), "");
}

} // namespace
