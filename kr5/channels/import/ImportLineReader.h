#pragma once

#include <QString>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kr::import {

// The lines of an ASCII data file as the parser sees them: CR LF or LF
// ends, tabs as blanks, outer white space trimmed; a line longer than 2,499
// bytes goes on as the next line. Only a regular file is opened.
class ImportLineReader {
public:
  explicit ImportLineReader(const QString& fileName);
  ~ImportLineReader();
  ImportLineReader(const ImportLineReader&) = delete;
  ImportLineReader& operator=(const ImportLineReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The system's text for a failed open, or "not a regular file".
  const QString& OpenError() const { return openError_; }

  // The next line, trimmed; false at the end of the file.
  bool Next(std::string_view& line);
  // 1-based number of the line Next gave last.
  int LineNumber() const { return lineNumber_; }
  // That line before trimming, from UTF-8, or Latin-1 when it is not UTF-8.
  QString RawText() const;

  static constexpr std::size_t kMaxLine = 2499;

private:
  bool fill();

  std::FILE* file_ = nullptr;
  QString openError_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::string line_;
  int lineNumber_ = 0;
};

} // namespace kr::import
