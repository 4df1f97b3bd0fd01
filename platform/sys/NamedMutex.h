#pragma once

#include <chrono>
#include <string>

namespace kr {

// A lock shared by every process of the user, named like a system-wide mutex.
// It is an exclusive flock on "<name>.lock" in the user's own lock folder
// (see UserLockFolder), where no other user can plant or hold the file; the
// kernel releases it when the holder dies, so a crashed instance never blocks
// the next start.
class NamedMutex {
public:
  // Opens (creating if needed) the lock file. The name must be a plain file
  // name: no separators, not "." or "..". Throws std::runtime_error when the
  // name is refused or the lock file cannot be opened.
  explicit NamedMutex(const std::string& name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // True when the lock was taken; false when another holder has it.
  bool tryLock();
  // Tries until the lock is taken or the time-out passes.
  bool lockFor(std::chrono::milliseconds timeout);
  void unlock();
  bool isLocked() const { return locked_; }
  const std::string& path() const { return path_; }

  // The folder that holds the lock files; throws std::runtime_error when the
  // user has no private folder for them.
  static std::string lockFolder();

private:
  std::string path_;
  int fd_ = -1;
  bool locked_ = false;
};

} // namespace kr
