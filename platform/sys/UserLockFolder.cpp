/*
 * Picks the lock folder by trying the candidates in order and taking the first that passes
 * IsUserOwnedFolder. The runtime folder must exist already; the temp and cache folders go through
 * privateFolder, which creates what is missing before the check. A failed candidate is passed over
 * silently, and the exception comes only when none is left.
 */
#include "platform/sys/UserLockFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace kr {

namespace {

// A relative value counts as unset, since it would name another folder in each working directory.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value == '/' ? std::string(value) : std::string();
}

// Makes the missing folders of path with mode 0700 and checks the last one.
bool privateFolder(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // EEXIST is no failure, but it says nothing of type, owner or mode; the check below decides.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  return IsUserOwnedFolder(path.string(), true);
}

} // namespace

bool IsUserOwnedFolder(const std::string& path, bool privateOnly) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  // Mode 0755 passes with 022 (0755 & 022 is 0) but not with 077, which leaves 055.
  return (st.st_mode & (privateOnly ? 077 : 022)) == 0;
}

std::string UserLockFolder() {
  const std::string runtime = environment("XDG_RUNTIME_DIR");
  if (!runtime.empty()) {
    // The runtime folder may be reached through a link; what counts is the
    // folder itself.
    std::error_code ec;
    const std::string real = std::filesystem::canonical(runtime, ec).string();
    if (!ec && IsUserOwnedFolder(real, false))
      return real;
  }

  const std::string user = std::to_string(::geteuid());
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec) / ("kestrion5-" + user);
  if (!ec && privateFolder(temp))
    return temp.string();

  std::filesystem::path cache = environment("XDG_CACHE_HOME");
  if (cache.empty() && !environment("HOME").empty())
    cache = std::filesystem::path(environment("HOME")) / ".cache";
  if (!cache.empty()) {
    const std::filesystem::path locks = cache / "kestrion5" / "locks";
    if (privateFolder(locks))
      return locks.string();
  }
  throw std::runtime_error("No private folder for lock files: " + temp.string() +
                           " is not a folder of this user with mode 0700, and the cache folder " +
                           (cache.empty() ? std::string("is unknown") : cache.string() + " cannot be used"));
}

} // namespace kr
