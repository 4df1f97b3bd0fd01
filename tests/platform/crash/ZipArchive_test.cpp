/*
 * Writes a one-file archive for several modification times and checks the stamp that comes back
 * from both the local header and the central directory. Each case sets the file's time through
 * utime, archives it and decodes the packed DOS fields for comparison. Times are local throughout.
 */
#include "platform/crash/ZipArchive.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t get(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

struct DosStamp {
  int year, month, day, hour, minute, second;
  bool operator==(const DosStamp&) const = default;
};

// Unpacks the bit fields: date 23943 is 46, 12 and 7, so 2026-12-07; time 29801 is 14, 35 and 9,
// so 14:35:18, since seconds are stored halved.
DosStamp fromDos(std::uint32_t time, std::uint32_t date) {
  return {static_cast<int>(1980 + (date >> 9)), static_cast<int>((date >> 5) & 0xF),
          static_cast<int>(date & 0x1F),        static_cast<int>(time >> 11),
          static_cast<int>((time >> 5) & 0x3F), static_cast<int>((time & 0x1F) * 2)};
}

// GoogleTest finds this through argument-dependent lookup and prints a readable date when a
// comparison fails, where it would otherwise show raw bytes.
void PrintTo(const DosStamp& d, std::ostream* os) {
  *os << d.year << '-' << d.month << '-' << d.day << ' ' << d.hour << ':' << d.minute << ':' << d.second;
}

TEST(ZipArchive, EntriesCarryTheirFilesModificationTimeInBothHeaders) {
  struct Case {
    DosStamp modified, stored;
  };
  // An odd second is kept to the two seconds below it; before 1980 the form
  // has no date, so the earliest one it holds stands in.
  const Case cases[] = {{{2026, 12, 7, 14, 35, 18}, {2026, 12, 7, 14, 35, 18}},
                        {{2025, 1, 31, 23, 59, 59}, {2025, 1, 31, 23, 59, 58}},
                        {{1975, 6, 1, 12, 0, 0}, {1980, 1, 1, 0, 0, 0}}};
  const kr::test::TempFolder folder;
  const std::string file = folder.path() + "/Report.rtf", archive = folder.path() + "/Report.zip";
  for (const Case& c : cases) {
    // The stream is closed before utime runs; a later flush would set the modification time back
    // to now.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "report";
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
    local.tm_year = c.modified.year - 1900;
    local.tm_mon = c.modified.month - 1;
    local.tm_mday = c.modified.day;
    local.tm_hour = c.modified.hour;
    local.tm_min = c.modified.minute;
    local.tm_sec = c.modified.second;
    // A negative value lets mktime work out whether daylight saving applies on that date; a fixed
    // 0 could move summer times by an hour.
    local.tm_isdst = -1;
    const utimbuf times{std::mktime(&local), std::mktime(&local)};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);

    ASSERT_TRUE(kr::writeZipArchive(archive, {{file, "Report.rtf"}}));
    std::ifstream in(archive, std::ios::binary);
    const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(zip.size(), 22u);
    // With a single entry, the first central record is the file's own, and its field at 42 leads
    // to the local header.
    const std::size_t central = get(zip, zip.size() - 6, 4);
    const std::size_t localHeader = get(zip, central + 42, 4);
    EXPECT_EQ(fromDos(get(zip, localHeader + 10, 2), get(zip, localHeader + 12, 2)), c.stored);
    EXPECT_EQ(fromDos(get(zip, central + 12, 2), get(zip, central + 14, 2)), c.stored);
  }
}

} // namespace
