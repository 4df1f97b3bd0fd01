#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace kr {

// Raised when the file cannot be written, or was not read and so must not be
// written back; the message names the file and the reason.
class IniFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A Windows-style INI file kept as its lines, so that a read-modify-write
// keeps section order, key order, comments and blank lines. Sections and keys
// are looked up without regard to case; values are stored byte for byte
// (backslashes included). Reads accept CR LF or LF; writes use CR LF.
//
// Changes stay in memory until UpdateFile() writes the whole file through a
// temporary file and a rename, so a failed write never leaves half a file.
class IniFile {
public:
  // No real settings file comes near this size; a bigger one is refused
  // rather than held in memory several times over.
  static constexpr std::size_t MaxFileSize = 16 * 1024 * 1024;

  // Reads the file when it exists; a missing file is an empty one. A file
  // that exists but cannot be read (no permission, an I/O error, not a
  // regular file, too large) also reads as empty, but ReadError() says why
  // and UpdateFile() refuses to replace it.
  explicit IniFile(std::string path);

  const std::string& FileName() const { return path_; }
  // Empty when the file was read or does not exist.
  const std::string& ReadError() const { return readError_; }

  // At most 2047 characters of a value are returned, as the Windows calls do.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal, or hexadecimal after "0x"/"0X"; anything else (or out of the
  // int range) gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // Read as an integer: any value other than 0 is true.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // '.' or ',' as decimal separator; anything else gives the default.
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);
  // General format, up to 15 significant digits, '.' as decimal separator.
  void WriteFloat(const std::string& section, const std::string& key, double value);

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const; // key names
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);

  // Writes the file; throws IniFileError naming the file and the reason when
  // that fails or when the file could not be read.
  void UpdateFile() const;

  static std::string FormatFloat(double value);
  static bool ParseInteger(const std::string& text, int& value);
  static bool ParseFloat(const std::string& text, double& value);

private:
  struct Line {
    std::string text; // the line as read or formed, without its line end
    std::string key;  // empty for headers, comments and blank lines
    std::string value;
  };
  struct Section {
    std::string name;
    std::string header; // empty for the lines before the first header
    std::vector<Line> lines;
  };

  const Section* find(const std::string& section) const;
  Section* find(const std::string& section);
  const Line* findKey(const Section& s, const std::string& key) const;
  void parse(const std::string& content);

  std::string path_;
  std::string readError_;
  std::vector<Section> sections_; // sections_[0] holds the lines before the first header
};

} // namespace kr
