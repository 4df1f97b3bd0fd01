#pragma once

#include "platform/log/LogKind.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace kr {

// Where every logger's messages go: a text log file, one record a line.
// Any number of threads may write at once; each record is written whole with
// one system call under a lock, so records never mix within a line.
//
// The file part is set up once before logging starts (folder, file name,
// active); the file is opened on the first record and kept open.
class LogDestination {
public:
  LogDestination() = default;
  ~LogDestination();
  LogDestination(const LogDestination&) = delete;
  LogDestination& operator=(const LogDestination&) = delete;

  // folder ends with '/'.
  void SetLogFile(std::string folder, std::string fileName);
  void SetLogFileActive(bool active);
  // Kept for completeness of the file part; 0 means no limit and no splitting,
  // the only setting the program uses.
  void SetMaxSize(std::int64_t bytes);
  void SetMaxParts(int parts);

  std::string LogFileFolder() const;
  std::string LogFileName() const;
  std::string LogFilePath() const;
  bool LogFileActive() const;
  std::int64_t MaxSize() const;
  int MaxParts() const;

  void Write(std::chrono::system_clock::time_point time, LogKind kind, std::string_view category,
             std::uint32_t categoryColor, std::string_view text);

private:
  void closeFile();

  mutable std::mutex mutex_;
  std::string folder_;
  std::string fileName_;
  bool active_ = false;
  std::int64_t maxSize_ = 0;
  int maxParts_ = 0;
  int fd_ = -1;
  bool openFailed_ = false;
};

} // namespace kr
