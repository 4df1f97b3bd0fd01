#include "platform/sys/SafeFileWrite.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kr {

namespace {

// Follows symbolic links to the path they finally name; that file need not
// exist yet.
FileResult resolveLinks(const std::string& path, std::string& target) {
  std::filesystem::path current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT)
        return FileResult::fromErrno(errno);
      target = current.string();
      return {};
    }
    if (!S_ISLNK(st.st_mode)) {
      target = current.string();
      return {};
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), link, sizeof link);
    if (n < 0)
      return FileResult::fromErrno(errno);
    if (static_cast<std::size_t>(n) == sizeof link)
      return FileResult::fromErrno(ENAMETOOLONG);
    const std::filesystem::path next(std::string(link, static_cast<std::size_t>(n)));
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return FileResult::fromErrno(ELOOP);
}

std::string folderOf(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// Creates a new file beside target under a name nobody could have chosen in
// advance. O_EXCL with O_NOFOLLOW never opens what is already there, link or
// file.
int createTemporary(const std::string& target, mode_t mode, std::string& name) {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::filesystem::path path(target);
  const std::string stem = (path.parent_path() / ("." + path.filename().string() + ".")).string();
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
      return -1;
    name = stem;
    for (unsigned char r : random)
      name += letters[r % (sizeof letters - 1)];
    name += ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      if (n == 0)
        errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Takes over the replaced file's owner, group and permission bits. The owner
// is set first because a change of owner clears the set-id bits. Only root
// may give a file away, so an owner that cannot be kept is no failure.
void copyAttributes(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0)
    (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  (void)::fchmod(fd, old.st_mode & 07777);
}

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  // Some file systems cannot sync a folder; the rename has happened anyway.
  (void)::fsync(fd);
  ::close(fd);
}

// A hard link keeps the old file under its own name until the rename
// replaces it, so no moment passes without a file there; a file system
// without links moves it instead.
bool keepBackup(const std::string& target, const std::string& backup) {
  if (::unlink(backup.c_str()) != 0 && errno != ENOENT)
    return false;
  if (::link(target.c_str(), backup.c_str()) == 0)
    return true;
  return ::rename(target.c_str(), backup.c_str()) == 0;
}

} // namespace

FileResult ReplaceFileSafely(const std::string& path, std::string_view content, Sync sync,
                             const std::string& backupPath) {
  std::string target;
  FileResult result = resolveLinks(path, target);
  if (!result.ok())
    return result;
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode))
    return FileResult{EINVAL, "not a regular file"};
  // A rename would replace a write-protected file as easily as any other:
  // the protection is honoured as a direct write would honour it.
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return FileResult::fromErrno(errno);

  // A new file gets the usual mode (the umask applies); a replacement starts
  // owner-only and takes the old file's bits before any content is written.
  std::string temporary;
  const int fd = createTemporary(target, exists ? 0600 : 0666, temporary);
  if (fd < 0)
    return FileResult::fromErrno(errno);
  if (exists)
    copyAttributes(fd, old);
  bool written = writeAll(fd, content) && (sync == Sync::Skip || ::fsync(fd) == 0);
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && exists && !backupPath.empty() && !keepBackup(target, backupPath)) {
    written = false;
    error = errno;
  }
  if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return FileResult::fromErrno(error);
  }
  if (sync == Sync::Durable)
    syncFolder(folderOf(target));
  return {};
}

FileResult AppendToFileWhole(const std::string& path, std::string_view textIfNew, std::string_view text) {
  // O_NONBLOCK: a FIFO without a reader is refused at once instead of
  // stalling the caller; it changes nothing for a regular file.
  constexpr int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  bool created = false;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
    fd = ::open(path.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
      created = fd >= 0;
    }
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0)
    return FileResult::fromErrno(errno);

  struct stat st {};
  FileResult result;
  if (::fstat(fd, &st) != 0)
    result = FileResult::fromErrno(errno);
  else if (!S_ISREG(st.st_mode))
    result = FileResult{EINVAL, "not a regular file"};
  else if (!(created ? writeAll(fd, std::string(textIfNew) + std::string(text)) : writeAll(fd, text)))
    result = FileResult::fromErrno(errno);
  if (!result.ok() && S_ISREG(st.st_mode)) {
    if (created)
      ::unlink(path.c_str());
    else
      (void)!::ftruncate(fd, st.st_size);
  }
  if (::close(fd) != 0 && result.ok())
    result = FileResult::fromErrno(errno);
  return result;
}

} // namespace kr
