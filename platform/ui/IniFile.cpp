/*
 * Keeps an INI file in memory as sections of lines, so that comments, blank lines and order
 * survive a rewrite. The constructor reads and parses the file; the Read and Write methods then
 * work on sections_ alone, typed values passing through ReadString and WriteString as text.
 * Nothing reaches the disk before UpdateFile. readError_ links the two ends: once loading fails
 * for a reason other than a missing file, UpdateFile refuses to write.
 */
#include "platform/ui/IniFile.h"

#include "platform/sys/RegularFile.h"
#include "platform/sys/SafeFileWrite.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kr {

namespace {

const char* const kWhite = " \t\r\n\v\f";

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(kWhite);
  if (b == std::string::npos)
    return {};
  const auto e = s.find_last_not_of(kWhite);
  return s.substr(b, e - b + 1);
}

bool sameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

constexpr std::size_t kMaxValueLength = 2047;

// Writes from offset 0 over the old bytes and cuts the rest off last: after 60 new bytes over 100
// old ones, ftruncate removes 40. The descriptor's own position is not used, so a second call with
// the old content starts at the front again.
FileResult writeAll(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return FileResult::fromErrno(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  if (::ftruncate(fd, static_cast<off_t>(content.size())) != 0 || ::fsync(fd) != 0)
    return FileResult::fromErrno(errno);
  return {};
}

// A file with more than one name (a hard link) is rewritten in place: a
// rename would give only this name the new settings. A write that fails
// part-way puts the old content back.
FileResult rewriteInPlace(const std::string& path, const struct stat& named, std::string_view content) {
  // Read before the file is opened for writing: without the old content there would be nothing to
  // put back, so a failure here leaves the file alone.
  std::string old;
  if (const FileResult read = ReadRegularFile(path, IniFile::MaxFileSize, old); !read.ok())
    return read;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return FileResult::fromErrno(errno);
  struct stat opened {};
  FileResult result;
  if (::fstat(fd, &opened) != 0)
    result = FileResult::fromErrno(errno);
  else if (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
    result = FileResult{EAGAIN, "the file changed while it was written"};
  else if (result = writeAll(fd, content); !result.ok())
    (void)writeAll(fd, old);
  ::close(fd);
  return result;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  // Section 0 has no name or header and takes the lines before the first header; parse relies on
  // it for sections_.back(). Searches by name begin at 1 and so do not reach it.
  sections_.push_back(Section{});
  std::string content;
  const FileResult read = ReadRegularFile(path_, MaxFileSize, content);
  if (read.ok())
    parse(content);
  else if (read.error != ENOENT)
    readError_ = read.reason;
}

void IniFile::parse(const std::string& content) {
  std::size_t pos = 0;
  while (pos < content.size()) {
    auto end = content.find('\n', pos);
    std::string raw = content.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? content.size() : end + 1;
    if (!raw.empty() && raw.back() == '\r')
      raw.pop_back();

    const std::string t = trim(raw);
    if (!t.empty() && t.front() == '[') {
      const auto close = t.find(']');
      Section s;
      s.name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      s.header = raw;
      sections_.push_back(std::move(s));
      continue;
    }
    Line line{raw, {}, {}};
    // The first '=' divides: "a=b=c" gives key "a" and value "b=c". Comments, lines without '='
    // and lines with nothing before it have an empty key, which hides them from look-ups but not
    // from UpdateFile.
    const auto eq = raw.find('=');
    if (!t.empty() && t.front() != ';' && t.front() != '#' && eq != std::string::npos) {
      line.key = trim(raw.substr(0, eq));
      line.value = trim(raw.substr(eq + 1));
    }
    sections_.back().lines.push_back(std::move(line));
  }
}

// The first section of that name wins, ignoring case; a later duplicate is still listed by
// ReadSections and written back, but its keys are not found.
const IniFile::Section* IniFile::find(const std::string& section) const {
  for (std::size_t i = 1; i < sections_.size(); ++i)
    if (sameText(sections_[i].name, section))
      return &sections_[i];
  return nullptr;
}

IniFile::Section* IniFile::find(const std::string& section) {
  return const_cast<Section*>(static_cast<const IniFile*>(this)->find(section));
}

const IniFile::Line* IniFile::findKey(const Section& s, const std::string& key) const {
  for (const Line& l : s.lines)
    if (!l.key.empty() && sameText(l.key, key))
      return &l;
  return nullptr;
}

// A key that is present with nothing after the '=' gives an empty text, not def. The length limit
// cuts what is returned, not what is stored.
std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  const Section* s = find(section);
  const Line* l = s ? findKey(*s, key) : nullptr;
  if (!l)
    return def.substr(0, kMaxValueLength);
  return l->value.substr(0, kMaxValueLength);
}

// value is set only on success. The whole trimmed text must be a number: "12" and "-0x10" (-16)
// pass, "12 km" does not.
bool IniFile::ParseInteger(const std::string& text, int& value) {
  const std::string t = trim(text);
  if (t.empty())
    return false;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  bool negative = false;
  if (*first == '-' || *first == '+') {
    negative = *first == '-';
    ++first;
  }
  int base = 10;
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    base = 16;
    first += 2;
  }
  // from_chars takes a minus sign itself, so without this test "--5" would pass as 5.
  if (first == last || !std::isxdigit(static_cast<unsigned char>(*first)))
    return false;
  long long magnitude = 0;
  auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
  if (ec != std::errc() || ptr != last)
    return false;
  long long v = negative ? -magnitude : magnitude;
  // Hexadecimal texts name a 32-bit pattern ("0xFFFFFFFF" is -1).
  if (base == 16 && !negative && v > INT_MAX && v <= static_cast<long long>(UINT_MAX))
    v = static_cast<int>(static_cast<unsigned>(v));
  if (v < INT_MIN || v > INT_MAX)
    return false;
  value = static_cast<int>(v);
  return true;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  int v = def;
  return ParseInteger(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::ParseFloat(const std::string& text, double& value) {
  std::string t = trim(text);
  if (t.empty())
    return false;
  // Files written under a comma-decimal locale still read back.
  if (t.find(',') != std::string::npos && t.find('.') == std::string::npos)
    std::replace(t.begin(), t.end(), ',', '.');
  const char* first = t.data();
  if (*first == '+')
    ++first;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, t.data() + t.size(), v);
  if (ec != std::errc() || ptr != t.data() + t.size())
    return false;
  value = v;
  return true;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  double v = def;
  return ParseFloat(ReadString(section, key, ""), v) ? v : def;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = find(section);
  if (!s) {
    // push_back may move the sections, so s is taken from the vector afterwards.
    sections_.push_back(Section{section, "[" + section + "]", {}});
    s = &sections_.back();
  }
  for (Line& l : s->lines) {
    if (!l.key.empty() && sameText(l.key, key)) {
      // The line keeps the file's spelling of the key but not its spacing: writing "5" to "volume"
      // turns "Volume = 3" into "Volume=5".
      l.value = value;
      l.text = l.key + "=" + value;
      return;
    }
  }
  // A new key goes after the section's last key, so blank lines and comments
  // that introduce the next section stay with it.
  auto at = s->lines.begin();
  // With the lines "a=1", a blank one and "; next" the new key lands at index 1; in a section
  // without keys it goes directly below the header.
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it)
    if (!it->key.empty())
      at = std::next(it);
  s->lines.insert(at, Line{key + "=" + value, key, value});
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// Fifteen digits hide rounding noise: 0.1 + 0.2 is written as "0.3", so a double may not read back
// bit for bit. ParseFloat accepts the texts for NaN and infinity.
std::string IniFile::FormatFloat(double value) {
  if (std::isnan(value))
    return "NAN";
  if (std::isinf(value))
    return value < 0 ? "-INF" : "INF";
  char buf[64];
  // Shortest text that still reads back to the same 15 significant digits.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  // Trim the zeros that a fixed precision leaves behind ("0.100000000000000").
  auto e = s.find_first_of("eE");
  // The exponent is set aside so that trimming cannot eat its zeros, as in "1e+20"; the test for a
  // '.' likewise keeps "100" from becoming "1".
  std::string mantissa = s.substr(0, e);
  std::string exponent = e == std::string::npos ? "" : s.substr(e);
  if (mantissa.find('.') != std::string::npos) {
    while (!mantissa.empty() && mantissa.back() == '0')
      mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == '.')
      mantissa.pop_back();
  }
  return mantissa + exponent;
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FormatFloat(value));
}

bool IniFile::SectionExists(const std::string& section) const { return find(section) != nullptr; }

bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  const Section* s = find(section);
  return s && findKey(*s, key);
}

std::vector<std::string> IniFile::ReadSections() const {
  std::vector<std::string> names;
  for (std::size_t i = 1; i < sections_.size(); ++i)
    names.push_back(sections_[i].name);
  return names;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = find(section))
    for (const Line& l : s->lines)
      if (!l.key.empty())
        keys.push_back(l.key);
  return keys;
}

void IniFile::EraseSection(const std::string& section) {
  // Starts at 1, so the nameless lines at the top cannot be erased. Only the first match goes; a
  // later duplicate is then the one found.
  for (std::size_t i = 1; i < sections_.size(); ++i) {
    if (sameText(sections_[i].name, section)) {
      sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void IniFile::DeleteKey(const std::string& section, const std::string& key) {
  Section* s = find(section);
  if (!s)
    return;
  auto it = std::find_if(s->lines.begin(), s->lines.end(),
                         [&](const Line& l) { return !l.key.empty() && sameText(l.key, key); });
  if (it != s->lines.end())
    s->lines.erase(it);
}

void IniFile::UpdateFile() const {
  // What was read is only part of the file, or none of it: writing it back
  // would lose every setting the file holds.
  if (!readError_.empty())
    throw IniFileError("Not writing " + path_ + ": the file could not be read (" + readError_ +
                       ") and is left as it is");
  // Lines are written from their stored text, so unchanged ones keep their spelling; line ends all
  // become CR LF, also those read as a bare LF.
  std::string out;
  for (const Section& s : sections_) {
    if (!s.header.empty())
      out += s.header + "\r\n";
    for (const Line& l : s.lines)
      out += l.text + "\r\n";
  }
  struct stat named {};
  // stat follows symbolic links, so the link count is that of the file finally named. When stat
  // fails, as for a new file, ReplaceFileSafely takes over.
  const bool hardLinked = ::stat(path_.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_nlink > 1;
  const FileResult written = hardLinked ? rewriteInPlace(path_, named, out) : ReplaceFileSafely(path_, out);
  if (!written.ok())
    throw IniFileError("Unable to write to " + path_ + ": " + written.reason);
}

} // namespace kr
