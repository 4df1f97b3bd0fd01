/*
 * Builds a ZIP archive in memory and writes it to disk in one go. Each file is read whole,
 * deflated and appended behind a local header, while a Stored record keeps what the central
 * directory must repeat. The directory and its end record follow the last file, because they hold
 * offsets and sizes known only then. Numbers go through put16 and put32, which fix the byte order
 * on any host.
 */
#include "platform/crash/ZipArchive.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

namespace kr {
namespace {

// Low byte first, as ZIP wants it: 0x0314 becomes the bytes 14 03.
void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool readWhole(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Raw deflate (no zlib header), as the archive format stores it.
bool deflateRaw(const std::string& in, std::string& out) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // deflateBound gives the worst-case size for these settings, so a single deflate call with
  // Z_FINISH has room for the whole result; any return but Z_STREAM_END means the stream is
  // incomplete.
  out.resize(deflateBound(&zs, static_cast<uLong>(in.size())));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return result == Z_STREAM_END;
}

// The file's modification time in the archive's MS-DOS form: local time,
// date in the high half, time to two seconds in the low half. A time the form
// cannot hold (before 1980, or unreadable) becomes 1980-01-01 00:00.
std::uint32_t dosDateTime(const std::string& path) {
  // Year offset 0, month 1, day 1: (32 | 1) << 16 = 0x00210000. Plain zero would name month 0 and
  // day 0, which is no date.
  constexpr std::uint32_t kEarliest = (1u << 5 | 1u) << 16;
  struct stat info {};
  std::tm local{};
  if (::stat(path.c_str(), &info) != 0 || !::localtime_r(&info.st_mtime, &local) || local.tm_year < 80)
    return kEarliest;
  // Years since 1980, then four bits of month and five of day; tm_mon counts from 0. 2024-03-15
  // gives 44 << 9 | 3 << 5 | 15 = 22639.
  const auto date = static_cast<std::uint32_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  const auto time = static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | time;
}

struct Stored {
  std::string name;
  std::uint32_t crc, packed, size, offset, modified;
};

} // namespace

bool writeZipArchive(const std::string& archivePath, const std::vector<ZipEntry>& entries) {
  std::string archive;
  std::vector<Stored> stored;
  for (const ZipEntry& entry : entries) {
    std::string content, packed;
    // Nothing has been appended yet, so a skipped file leaves no trace in the archive or its
    // directory.
    if (!readWhole(entry.path, content) || !deflateRaw(content, packed))
      continue;
    // The offset is the archive's size before this header is appended, so it points at the local
    // header: 0 for the first file.
    const Stored s{entry.name,
                   static_cast<std::uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()))),
                   static_cast<std::uint32_t>(packed.size()),
                   static_cast<std::uint32_t>(content.size()),
                   static_cast<std::uint32_t>(archive.size()),
                   dosDateTime(entry.path)};
    put32(archive, 0x04034b50);
    put16(archive, 20);     // version needed: deflate
    put16(archive, 0x0800); // names in UTF-8
    put16(archive, 8);
    put32(archive, s.modified);
    put32(archive, s.crc);
    put32(archive, s.packed);
    put32(archive, s.size);
    put16(archive, static_cast<std::uint16_t>(s.name.size()));
    put16(archive, 0);
    archive += s.name;
    archive += packed;
    stored.push_back(s);
  }
  const auto directoryStart = static_cast<std::uint32_t>(archive.size());
  for (const Stored& s : stored) {
    put32(archive, 0x02014b50);
    put16(archive, 0x0314); // made by: Unix, 2.0
    put16(archive, 20);
    put16(archive, 0x0800);
    put16(archive, 8);
    put32(archive, s.modified);
    put32(archive, s.crc);
    put32(archive, s.packed);
    put32(archive, s.size);
    put16(archive, static_cast<std::uint16_t>(s.name.size()));
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, 0);
    put32(archive, 0100644u << 16); // a plain file, rw-r--r--
    put32(archive, s.offset);
    archive += s.name;
  }
  // Taken before the end record is appended, so it counts the directory alone.
  const auto directorySize = static_cast<std::uint32_t>(archive.size()) - directoryStart;
  put32(archive, 0x06054b50);
  put32(archive, 0);
  put16(archive, static_cast<std::uint16_t>(stored.size()));
  put16(archive, static_cast<std::uint16_t>(stored.size()));
  put32(archive, directorySize);
  put32(archive, directoryStart);
  put16(archive, 0);

  std::ofstream out(archivePath, std::ios::binary | std::ios::trunc);
  // The flush brings out a write error that buffering could hide until the stream closes.
  if (!(out << archive) || !out.flush()) {
    out.close();
    std::remove(archivePath.c_str());
    return false;
  }
  return true;
}

} // namespace kr
