#include "platform/sys/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kr {

namespace {

std::string sizeText(std::size_t bytes) {
  constexpr std::size_t mebibyte = 1024 * 1024;
  if (bytes >= mebibyte && bytes % mebibyte == 0)
    return std::to_string(bytes / mebibyte) + " MiB";
  return std::to_string(bytes) + " bytes";
}

} // namespace

FileResult OpenRegularFile(const std::string& path, int& fd) {
  fd = -1;
  // Opening some devices already does something (a tape rewinds, a watchdog
  // starts): what is known not to be a regular file is not opened at all.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
    return FileResult{EINVAL, "not a regular file"};
  // The path may change between the two looks: O_NONBLOCK keeps the open of
  // a FIFO from waiting for a writer, and the open file is checked again.
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return FileResult::fromErrno(errno);
  struct stat st {};
  FileResult result;
  if (::fstat(fd, &st) != 0)
    result = FileResult::fromErrno(errno);
  else if (!S_ISREG(st.st_mode))
    result = FileResult{EINVAL, "not a regular file"};
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    result = FileResult::fromErrno(errno);
  if (!result.ok()) {
    ::close(fd);
    fd = -1;
  }
  return result;
}

FileResult ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& content) {
  content.clear();
  int fd = -1;
  FileResult result = OpenRegularFile(path, fd);
  if (!result.ok())
    return result;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    result = FileResult::fromErrno(errno);
  } else if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    result = FileResult{EFBIG, "larger than " + sizeText(maxBytes)};
  } else {
    // The size is a hint: a file that grows while it is read is still cut at
    // the limit.
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    for (;;) {
      if (filled == content.size()) {
        if (content.size() > maxBytes)
          break;
        content.resize(std::min(maxBytes + 1, content.size() + 64 * 1024));
      }
      const ssize_t n = ::read(fd, content.data() + filled, content.size() - filled);
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0) {
        result = FileResult::fromErrno(errno);
        break;
      }
      if (n == 0)
        break;
      filled += static_cast<std::size_t>(n);
    }
    content.resize(filled);
    if (result.ok() && filled > maxBytes)
      result = FileResult{EFBIG, "larger than " + sizeText(maxBytes)};
  }
  ::close(fd);
  if (!result.ok())
    content.clear();
  return result;
}

} // namespace kr
