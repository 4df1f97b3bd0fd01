#include "platform/dsp/FftWisdomFile.h"

#include "platform/sys/SafeFileWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kr {
namespace {

// Far above what FFTW writes for the few lengths a user analyses.
constexpr off_t kLargestWisdom = 16 << 20;

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0)
      ::close(fd);
  }
};

} // namespace

bool readWisdomFile(const std::string& path, std::string& text, std::string& reason) {
  text.clear();
  reason.clear();
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.fd < 0) {
    if (errno != ENOENT)
      reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    reason = "not a file of this user that only this user may write";
    return false;
  }
  if (st.st_size > kLargestWisdom) {
    reason = "too large";
    return false;
  }
  text.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::read(file.fd, text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0) {
      reason = got < 0 ? std::strerror(errno) : "shorter than its size";
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

FileResult writeWisdomFile(const std::string& path, const std::string& text) {
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty())
    std::filesystem::create_directories(folder, ignored);
  // The replace keeps the mode of the file it replaces: a new file starts
  // owner-only, so the learned plans never pass through a wider mode.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0)
    ::close(fd);
  return ReplaceFileSafely(path, text, Sync::Skip);
}

} // namespace kr
