/*
 * Turns a name into a lock file path, opens it and locks the descriptor with flock. The
 * constructor checks the name before it builds the path; tryLock makes one non-blocking try, and
 * lockFor repeats it until the deadline. locked_ remembers the outcome, so repeated locking does
 * not count: one unlock undoes it all.
 */
#include "platform/sys/NamedMutex.h"

#include "platform/sys/Clock.h"
#include "platform/sys/UserLockFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace kr {

namespace {
// A separator could lead out of the lock folder, and c_str() would cut the name at a zero byte.
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}
} // namespace

std::string NamedMutex::lockFolder() { return UserLockFolder(); }

NamedMutex::NamedMutex(const std::string& name) {
  if (!isPlainName(name))
    throw std::runtime_error("Invalid mutex name: " + name);
  path_ = (std::filesystem::path(lockFolder()) / (name + ".lock")).string();
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0)
    throw std::runtime_error("Cannot open lock file " + path_ + ": " + std::strerror(errno));
}

NamedMutex::~NamedMutex() {
  if (fd_ >= 0)
    ::close(fd_); // closing the descriptor drops the lock
}

bool NamedMutex::tryLock() {
  if (locked_)
    return true;
  int rc;
  do {
    rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  locked_ = rc == 0;
  return locked_;
}

bool NamedMutex::lockFor(std::chrono::milliseconds timeout) {
  Clock& clock = Clock::current();
  const auto deadline = clock.ticks() + timeout;
  // The lock is tried before the time is looked at, so a time-out of 0 still makes one try.
  while (!tryLock()) {
    if (clock.ticks() >= deadline)
      return false;
    clock.sleepFor(std::chrono::milliseconds(1));
  }
  return true;
}

void NamedMutex::unlock() {
  if (!locked_)
    return;
  ::flock(fd_, LOCK_UN);
  locked_ = false;
}

} // namespace kr
