#include "platform/log/LogDestination.h"

#include "platform/log/LogText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kr {

LogDestination::~LogDestination() { closeFile(); }

void LogDestination::closeFile() {
  if (fd_ >= 0)
    ::close(fd_);
  fd_ = -1;
  openFailed_ = false;
}

void LogDestination::SetLogFile(std::string folder, std::string fileName) {
  std::lock_guard lock(mutex_);
  closeFile();
  folder_ = std::move(folder);
  fileName_ = std::move(fileName);
}

void LogDestination::SetLogFileActive(bool active) {
  std::lock_guard lock(mutex_);
  active_ = active;
  if (!active)
    closeFile();
}

void LogDestination::SetMaxSize(std::int64_t bytes) {
  std::lock_guard lock(mutex_);
  maxSize_ = bytes;
}

void LogDestination::SetMaxParts(int parts) {
  std::lock_guard lock(mutex_);
  maxParts_ = parts;
}

std::string LogDestination::LogFileFolder() const {
  std::lock_guard lock(mutex_);
  return folder_;
}

std::string LogDestination::LogFileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}

std::string LogDestination::LogFilePath() const {
  std::lock_guard lock(mutex_);
  return folder_ + fileName_;
}

bool LogDestination::LogFileActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

std::int64_t LogDestination::MaxSize() const {
  std::lock_guard lock(mutex_);
  return maxSize_;
}

int LogDestination::MaxParts() const {
  std::lock_guard lock(mutex_);
  return maxParts_;
}

void LogDestination::Write(std::chrono::system_clock::time_point time, LogKind kind, std::string_view category,
                           std::uint32_t categoryColor, std::string_view text) {
  // The record is formed outside the lock; only the write itself is serialised.
  std::string record = FormatLogRecord(time, kind, category, categoryColor, text);
  record += "\r\n";
  std::lock_guard lock(mutex_);
  if (!active_ || fileName_.empty())
    return;
  if (fd_ < 0) {
    // After one failed open the run goes on without a file instead of
    // retrying for every message.
    if (openFailed_)
      return;
    // Only a regular file takes the log: opening a FIFO would wait for a
    // reader for ever (at start, before the main window), and a device is
    // no log. O_NONBLOCK keeps the open from waiting; a regular file's
    // writes do not heed it.
    const std::string path = folder_ + fileName_;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0) {
      openFailed_ = true;
      return;
    }
  }
  const char* data = record.data();
  std::size_t left = record.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
}

} // namespace kr
