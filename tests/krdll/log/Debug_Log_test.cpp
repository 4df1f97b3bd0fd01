/*
 * Exercises the debug log through its single shared instance, together with the formatting helpers
 * for printf-style text and elapsed time. Most log tests install a capture first, write through
 * stream() or output(), and then compare what reached the file; a manual clock fixes the time
 * where the prefix is checked. Because module switches and the output file belong to the shared
 * instance, the order of switching and writing within a test matters. The threaded test writes
 * from several threads while another switches modules, then parses each captured line to prove
 * that it is whole.
 */
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Log_Format.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/DebugLogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using kr::test::CommaLocale;
using kr::test::DebugLogCapture;
using kr::test::ManualClock;
using kr::test::TempFile;
using namespace std::chrono;

Debug_Log& debug_log() { return Debug_Log::instance(); }

// The slashes are calendar operators, not divisions: starting from a year, the two ints become
// month and day. The time of day is then added to midnight UTC of that date.
kr::Clock::WallTime utc(int y, int mo, int d, int h, int mi, int s, int ms) {
  return sys_days(year(y) / mo / d) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
}

TEST(Debug_Log, LinePrefixIsUtcTimeStampAndModuleName) {
  ManualClock clock(utc(2009, 1, 2, 3, 4, 5, 6));
  DebugLogCapture capture;
  // The milliseconds fill four digits, so 6 ms appears as 0006 and 123 ms below as 0123. The line
  // end is a separate insertion and must not start a second prefix.
  debug_log().stream(KR_DEBUG_MODULE_XML_LIB) << "text" << '\n';
  EXPECT_EQ(capture.text(), "09/01/02:03:04:05.0006:XML_LIB:text\n");
  clock.set(utc(2024, 5, 1, 13, 45, 7, 123));
  // Called directly, time_stamp gives the time alone, without the colon and module name that
  // follow it in a line.
  EXPECT_EQ(debug_log().time_stamp(), "24/05/01:13:45:07.0123");
}

TEST(Debug_Log, SwitchedOffModulesWriteNothing) {
  DebugLogCapture capture(KR_DEBUG_MODULE_CMD);
  debug_log().stream(KR_DEBUG_MODULE_XML_LIB) << "hidden\n";
  // -1 and module_count lie just outside the two ends of the module range. Both must still yield a
  // stream that accepts insertions and drops them.
  debug_log().stream(-1) << "hidden\n";
  debug_log().stream(Debug_Log::module_count) << "hidden\n";
  debug_log().stream(KR_DEBUG_MODULE_CMD) << "shown\n";
  EXPECT_EQ(capture.text().find("hidden"), std::string::npos);
  EXPECT_NE(capture.text().find(":CMD:shown\n"), std::string::npos);
}

TEST(Debug_Log, SetAllLeavesBoardStatePollingAlone) {
  DebugLogCapture capture;
  debug_log().set_all(true);
  debug_log().stream(KR_DEBUG_MODULE_BOARD_STATE_POLLING) << "polling\n";
  debug_log().stream(KR_DEBUG_MODULE_UTILS) << "utils\n";
  EXPECT_EQ(capture.text().find("polling"), std::string::npos);
  EXPECT_NE(capture.text().find(":UTILS:utils"), std::string::npos);

  // Polling output has to be asked for by name; set_all(true) above did not switch it on.
  debug_log().set_module(KR_DEBUG_MODULE_BOARD_STATE_POLLING, true);
  debug_log().stream(KR_DEBUG_MODULE_BOARD_STATE_POLLING) << "polling\n";
  EXPECT_NE(capture.text().find(":BOARD_STATE_POLLING:polling"), std::string::npos);
}

TEST(Debug_Log, AllOffThenOneOnStartsTheFileAnew) {
  DebugLogCapture capture;
  debug_log().stream(KR_DEBUG_MODULE_XML_LIB) << "first\n";
  // GEN goes on before XML_LIB goes off, so at least one module is on at each moment and the file
  // is not restarted. Swapping these two calls would lose "first".
  debug_log().set_module(KR_DEBUG_MODULE_GEN, true);
  debug_log().set_module(KR_DEBUG_MODULE_XML_LIB, false);
  debug_log().stream(KR_DEBUG_MODULE_GEN) << "second\n";
  EXPECT_NE(capture.text().find("first"), std::string::npos) << "the file stays open while a module is on";

  // With the last module off, text sent to output() goes nowhere. The next set_module(..., true)
  // opens the file empty, which is why "first" is gone as well as "lost".
  debug_log().set_all(false);
  debug_log().output() << "lost\n";
  debug_log().set_module(KR_DEBUG_MODULE_XML_LIB, true);
  debug_log().stream(KR_DEBUG_MODULE_XML_LIB) << "third\n";
  const std::string text = capture.text();
  EXPECT_EQ(text.find("first"), std::string::npos);
  EXPECT_EQ(text.find("lost"), std::string::npos);
  EXPECT_NE(text.find("third"), std::string::npos);
}

TEST(Debug_Log, NewFileNameTakesEffectAtTheNextOpening) {
  DebugLogCapture capture;
  TempFile other("", ".log");
  // The new name is only remembered here, because the open file stays in use until all modules
  // have been off and one comes on again.
  debug_log().set_output_filename(other.path());
  debug_log().stream(KR_DEBUG_MODULE_XML_LIB) << "still the old file\n";
  EXPECT_NE(capture.text().find("still the old file"), std::string::npos);
  EXPECT_EQ(other.content(), "");

  debug_log().set_all(false);
  debug_log().set_module(KR_DEBUG_MODULE_XML_LIB, true);
  debug_log().stream(KR_DEBUG_MODULE_XML_LIB) << "new file\n";
  EXPECT_NE(other.content().find("new file"), std::string::npos);
}

TEST(Debug_Log, OutputContinuesTheLineWithoutPrefix) {
  ManualClock clock(utc(2009, 1, 2, 3, 4, 5, 6));
  DebugLogCapture capture;
  // The first statement ends without a newline, so the line is still open when output() adds to
  // it; only stream() writes a prefix.
  debug_log().stream(KR_DEBUG_MODULE_XML_LIB) << "a";
  debug_log().output() << "b\n";
  EXPECT_EQ(capture.text(), "09/01/02:03:04:05.0006:XML_LIB:ab\n");
}

// One line of the threaded test: "yy/mm/dd:HH:MM:SS.mmmm:MODULE:Kw-n-payload".
struct Parsed_Line {
  // Starts false, so each early return in parse_line reports a torn line without further work.
  bool whole = false;
  char kind = 0;
  int writer = -1;
  std::string payload;
};

// Splits a line into its parts and leaves whole false at the first mismatch. After the stamp,
// "GEN:T2-17-xxx" becomes "T2-17-xxx" with dashes at 2 and 5, giving kind 'T', writer 2 and
// payload "xxx".
Parsed_Line parse_line(const std::string& line) {
  Parsed_Line parsed;
  // A pattern in which '9' stands for any digit and each other character must match itself.
  const std::string stamp = "99/99/99:99:99:99.9999:";
  if (line.size() < stamp.size())
    return parsed;
  // The cast matters because isdigit is undefined for negative char values, which a damaged line
  // could contain.
  for (std::size_t i = 0; i < stamp.size(); ++i)
    if (stamp[i] == '9' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != stamp[i])
      return parsed;
  std::string rest = line.substr(stamp.size());
  const std::pair<const char*, char> modules[] = {{"GEN:", 'T'}, {"USB:", 'U'}, {"CMD:", 'C'}};
  for (const auto& [module, kind] : modules) {
    if (rest.rfind(module, 0) != 0)
      continue;
    // All three module prefixes are four characters long. Once the prefix is cut off, the rest of
    // a good line starts with T, U or C and a digit, so no later entry in the loop can match it.
    rest = rest.substr(4);
    const std::size_t first = rest.find('-');
    // If there is no first dash, first + 1 wraps to 0 and the search restarts harmlessly, since
    // the check on first then rejects the line.
    const std::size_t second = rest.find('-', first + 1);
    if (rest.empty() || rest[0] != kind || first != 2 || second == std::string::npos ||
        !std::isdigit(static_cast<unsigned char>(rest[1])))
      return parsed;
    parsed.kind = kind;
    parsed.writer = rest[1] - '0';
    parsed.payload = rest.substr(second + 1);
    parsed.whole = true;
  }
  return parsed;
}

TEST(Debug_Log, LinesFromManyThreadsArriveWholeWhileModulesAreSwitched) {
  DebugLogCapture capture(KR_DEBUG_MODULE_GEN);
  // Must stay at ten or below, because parse_line reads the writer number as a single digit.
  constexpr int writers = 4;
  constexpr int lines_each = 400;
  const std::string payload(300, 'x');
  std::atomic<bool> done{false};

  // Toggles USB and CMD as fast as it can until done is set. None of these calls switches GEN off,
  // and the final check on GEN lines depends on that.
  std::thread switcher([&] {
    for (bool on = true; !done.load(); on = !on) {
      debug_log().set_module(KR_DEBUG_MODULE_USB, on);
      debug_log().set_module(KR_DEBUG_MODULE_CMD, !on);
      debug_log().set_all(true);
      debug_log().set_module(KR_DEBUG_MODULE_CMD, false);
    }
  });
  std::vector<std::thread> threads;
  for (int writer = 0; writer < writers; ++writer)
    threads.emplace_back([&, writer] {
      for (int n = 0; n < lines_each; ++n) {
        // Several insertions per line, as callers write them.
        debug_log().stream(KR_DEBUG_MODULE_GEN) << 'T' << writer << '-' << n << '-' << payload << '\n';
        debug_log().stream(KR_DEBUG_MODULE_USB) << 'U' << writer << '-' << n << '-' << payload << '\n';
        // Keeping the stream in a variable spreads one line over two statements, and it must still
        // arrive in one piece.
        auto line = debug_log().stream(KR_DEBUG_MODULE_CMD);
        line << 'C' << writer;
        line << '-' << n << '-' << payload << '\n';
      }
    });
  for (auto& thread : threads)
    thread.join();
  // Set only after the writers have finished, so switching goes on for as long as they write. The
  // switcher is joined before the text is read.
  done = true;
  switcher.join();

  // GEN stays on throughout, so the file is never reopened and every GEN
  // line must be there; the switched modules' lines may be missing, but
  // none may be torn.
  std::map<int, int> gen_lines;
  std::istringstream text(capture.text());
  std::string line;
  int total = 0;
  while (std::getline(text, line)) {
    const Parsed_Line parsed = parse_line(line);
    // Comparing the whole payload also catches a line that begins well but was cut short or has
    // another line's text inside it.
    ASSERT_TRUE(parsed.whole && parsed.payload == payload) << "torn line: " << line.substr(0, 80);
    ++total;
    if (parsed.kind == 'T')
      ++gen_lines[parsed.writer];
  }
  // Indexing the map creates a zero count for a writer with no lines, so a missing writer fails as
  // 0 against 400.
  for (int writer = 0; writer < writers; ++writer)
    EXPECT_EQ(gen_lines[writer], lines_each) << "writer " << writer;
  EXPECT_GE(total, writers * lines_each);
}

TEST(Debug_Log, ModuleNames) {
  EXPECT_STREQ(Debug_Log::module_name(KR_DEBUG_MODULE_GEN), "GEN");
  EXPECT_STREQ(Debug_Log::module_name(KR_DEBUG_MODULE_SCRIPT_EP_FACTORY), "SCRIPT_EP_FACTORY");
  EXPECT_STREQ(Debug_Log::module_name(KR_DEBUG_MODULE_UTILS), "UTILS");
  EXPECT_STREQ(Debug_Log::module_name(KR_DEBUG_MODULE_MAX), "UNKNOWN MODULE");
  EXPECT_STREQ(Debug_Log::module_name(-1), "UNKNOWN MODULE");
}

// log_printf takes a va_list, so this wrapper turns a call with variable arguments into one.
std::ostream& printf_to(std::ostream& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_printf(out, format, args);
  va_end(args);
  return out;
}

TEST(Log_Printf, FormatsAndCutsAt1023Characters) {
  std::ostringstream out;
  printf_to(out, "%s=%d", "x", 42);
  EXPECT_EQ(out.str(), "x=42");

  std::ostringstream cut;
  // 2000 characters go in and the first 1023 come out, with no mark to show the cut.
  const std::string long_text(2000, 'a');
  printf_to(cut, "%s", long_text.c_str());
  EXPECT_EQ(cut.str(), std::string(1023, 'a'));
}

TEST(Elapsed_Ms_Text, WholeSpanWithoutWrapping) {
  // The result is in milliseconds with the fraction kept and no trailing zeros, so 250
  // microseconds give 0.25.
  const auto start = utc(2020, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(elapsed_ms_text(start, start + milliseconds(1500)), "1500");
  EXPECT_EQ(elapsed_ms_text(start, start + microseconds(250)), "0.25");
  // 500 s is past the 2^32 ticks of 100 ns at which a 32-bit difference wraps.
  EXPECT_EQ(elapsed_ms_text(start, start + seconds(500)), "500000");

  // Under such a locale 1234.5 could come out as "1.234,5", so the text must not depend on the
  // locale in force.
  CommaLocale locale;
  if (!locale.active())
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(elapsed_ms_text(start, start + microseconds(1234500)), "1234.5") << "no grouping, '.' as decimal point";
}

} // namespace
