/*
 * Builds archives from crash report attachments and checks them with a small independent ZIP
 * reader, then checks the argument list made for sending the mail. The reader goes from the end
 * record to the central directory and from there to each file's data, so wrong offsets, sizes or
 * checksums show up as missing content. The archive test writes its attachments to a temporary
 * folder first; the mail test only compares strings and needs no files.
 */
#include "platform/crash/CrashReportSettings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk when the
// function returns. Binary mode keeps "\r\n" as written.
void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Reads a little-endian number by starting at its highest byte: the bytes 0x34 0x12 give 0x12,
// then 0x1234. The cast stops a char above 0x7F from being sign-extended into the higher bits.
std::uint32_t get(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// The archive's files by name, read back through its central directory, each
// inflated and checked against its CRC; empty when the archive is broken.
std::map<std::string, std::string> unzip(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::map<std::string, std::string> files;
  // The end record is 22 bytes when the archive has no comment, so it is looked for at exactly
  // that distance from the end; an archive with a comment would count as broken.
  if (zip.size() < 22 || get(zip, zip.size() - 22, 4) != 0x06054b50)
    return {};
  std::size_t at = get(zip, zip.size() - 6, 4);
  for (std::uint32_t n = get(zip, zip.size() - 12, 2); n > 0; --n) {
    const std::uint32_t crc = get(zip, at + 16, 4), packed = get(zip, at + 20, 4), size = get(zip, at + 24, 4);
    const std::uint32_t nameLength = get(zip, at + 28, 2), local = get(zip, at + 42, 4);
    const std::string name = zip.substr(at + 46, nameLength);
    // The name and extra lengths come from the local header, because its extra field may differ in
    // length from the one in the central directory.
    const std::size_t data = local + 30 + get(zip, local + 26, 2) + get(zip, local + 28, 2);
    std::string content(size, '\0');
    z_stream zs{};
    // Negative window bits select raw deflate data, as ZIP stores it, without zlib's header and
    // trailer.
    inflateInit2(&zs, -MAX_WBITS);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
    zs.avail_in = packed;
    zs.next_out = reinterpret_cast<Bytef*>(content.data());
    zs.avail_out = size;
    const int result = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    // Z_STREAM_END under Z_FINISH means the whole stream fitted into the size the directory gave;
    // a stream that needs more room fails here.
    if (result != Z_STREAM_END ||
        crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(size)) != crc)
      return {};
    files[name] = content;
    at += 46 + nameLength + get(zip, at + 30, 2) + get(zip, at + 32, 2);
  }
  return files;
}

TEST(CrashReportSettings, EachArchiveHoldsItsAttachmentsUnderTheirNames) {
  const kr::test::TempFolder folder;
  const std::string f = folder.path() + "/";
  writeText(f + "LogFile_2026_12_07.csl", "a log line\r\n");
  writeText(f + "Report.rtf", std::string(5000, 'x'));
  writeText(f + "LogFiles_Report.rtf", "copy");
  kr::CrashReportSettings settings;
  // Two attachments name Report.zip and must end up in one archive, listed once in the result.
  // Gone.txt is not on disk, so no Gone.zip is expected.
  settings.attachments = {{f + "LogFile_2026_12_07.csl", "", "LogFile_2026_12_07.zip", ""},
                          {f + "LogFiles_Report.rtf", "", "Report.zip", ""},
                          {f + "Report.rtf", "", "Report.zip", ""},
                          {f + "Gone.txt", "", "Gone.zip", ""}};

  EXPECT_EQ(settings.buildArchives(folder.path()),
            (std::vector<std::string>{f + "LogFile_2026_12_07.zip", f + "Report.zip"}));
  EXPECT_EQ(unzip(f + "LogFile_2026_12_07.zip"),
            (std::map<std::string, std::string>{{"LogFile_2026_12_07.csl", "a log line\r\n"}}));
  EXPECT_EQ(unzip(f + "Report.zip"), (std::map<std::string, std::string>{{"LogFiles_Report.rtf", "copy"},
                                                                         {"Report.rtf", std::string(5000, 'x')}}));
}

TEST(CrashReportSettings, TheMailGoesToTheMailboxWithBodyAndArchives) {
  kr::CrashReportSettings settings;
  settings.MailAddr = "support@example.org";
  settings.MailBody = "It stopped.";
  // Each archive gets its own --attach in the order given, and the address comes last.
  EXPECT_EQ(settings.mailArguments("Problem report", {"/l/Report.zip", "/l/LogFile.zip"}),
            (std::vector<std::string>{"--utf8", "--subject", "Problem report", "--body", "It stopped.", "--attach",
                                      "/l/Report.zip", "--attach", "/l/LogFile.zip", "support@example.org"}));
}

} // namespace
