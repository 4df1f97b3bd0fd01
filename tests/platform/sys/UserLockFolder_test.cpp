/*
 * Checks which folder is chosen for a user's lock files: the runtime folder if it is acceptable,
 * else a folder of the user's under the temp folder, else one under the cache folder. The choice
 * depends on environment variables, so each probe sets them in a child process and leaves the
 * test's own environment alone. The tests spoil the preferred folders by mode, owner or a planted
 * link and compare the path that comes back.
 */
#include "platform/sys/NamedMutex.h"
#include "platform/sys/UserLockFolder.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kr::test::TempFolder;
namespace fs = std::filesystem;

// The lock folder as a child sees it with the given environment; "" for a
// variable means unset.
std::string lockFolderIn(const std::string& runtime, const std::string& temp, const std::string& cache) {
  // The first lambda sets up the environment, and the second one's text comes back as the message.
  // An exception becomes "error: ..." text, which equals none of the expected paths, so it fails
  // the comparison and shows its cause.
  return kr::test::RunInChild(
             [&] {
               for (const auto& [name, value] : {std::pair{"XDG_RUNTIME_DIR", runtime}, std::pair{"TMPDIR", temp},
                                                 std::pair{"XDG_CACHE_HOME", cache}})
                 value.empty() ? ::unsetenv(name) : ::setenv(name, value.c_str(), 1);
               return std::string();
             },
             [] {
               try {
                 return kr::UserLockFolder();
               } catch (const std::exception& e) {
                 return std::string("error: ") + e.what();
               }
             })
      .message;
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(UserLockFolder, TrustsOnlyARuntimeFolderOfTheUserThatOthersCannotWrite) {
  TempFolder runtime, temp, cache;
  ASSERT_TRUE(runtime.valid() && temp.valid() && cache.valid());
  // The runtime folder is returned with its links resolved, so the expected path is made canonical
  // too. The fallback paths are compared as they were given.
  const std::string own = fs::canonical(runtime.path()).string();
  EXPECT_EQ(lockFolderIn(runtime.path(), temp.path(), cache.path()), own);

  // The user id is part of the name, so users who share a temp folder get separate lock folders:
  // user 1000 gets kestrion5-1000.
  const std::string fallback = temp.path() + "/kestrion5-" + std::to_string(::geteuid());
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0777), 0);
  EXPECT_EQ(lockFolderIn(runtime.path(), temp.path(), cache.path()), fallback) << "writable by others";
  // The mode is put right first, so that the owner is the one thing wrong in the next case.
  ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(runtime.path().c_str(), kr::test::UnprivilegedUid(), 0), 0);
    EXPECT_EQ(lockFolderIn(runtime.path(), temp.path(), cache.path()), fallback) << "another user's folder";
  }
  EXPECT_EQ(lockFolderIn(runtime.path() + "/missing", temp.path(), cache.path()), fallback);
  EXPECT_EQ(lockFolderIn("", temp.path(), cache.path()), fallback);
  EXPECT_EQ(modeOf(fallback), 0700u);
}

TEST(UserLockFolder, APlantedTempFolderSendsTheLocksToTheCacheFolder) {
  TempFolder temp, cache, elsewhere;
  ASSERT_TRUE(temp.valid() && cache.valid() && elsewhere.valid());
  // Without a runtime folder the temp folder is next in line, so occupying this name pushes the
  // choice on to the cache folder.
  const std::string planted = temp / ("kestrion5-" + std::to_string(::geteuid()));
  const std::string cacheLocks = cache.path() + "/kestrion5/locks";

  // A link to a folder of the user is still not the folder itself.
  fs::create_directory_symlink(elsewhere.path(), planted);
  EXPECT_EQ(lockFolderIn("", temp.path(), cache.path()), cacheLocks);
  EXPECT_EQ(modeOf(cacheLocks), 0700u);
  fs::remove(planted);

  fs::create_directory(planted);
  // Type and owner are right this time. Others may read and enter the folder but not write to it,
  // and that alone must rule it out.
  ASSERT_EQ(::chmod(planted.c_str(), 0755), 0);
  EXPECT_EQ(lockFolderIn("", temp.path(), cache.path()), cacheLocks) << "a folder open to others";
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(planted.c_str(), 0700), 0);
    ASSERT_EQ(::chown(planted.c_str(), kr::test::UnprivilegedUid(), 0), 0);
    EXPECT_EQ(lockFolderIn("", temp.path(), cache.path()), cacheLocks) << "another user's folder";
  }
}

// Without a runtime folder every user once shared one lock file in the temp
// folder: another user's file stopped the program with "Permission denied".
TEST(UserLockFolder, AnotherUsersLockFileInTheTempFolderDoesNotStopTheProgram) {
  TempFolder shared;
  ASSERT_TRUE(shared.valid());
  shared.open();
  const int fd = ::open((shared / "Kestrion5.Mutex.lock").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  // Without root the file belongs to the user who runs the test, so mode 0 takes the place of a
  // foreign owner in making it impossible to open.
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod((shared / "Kestrion5.Mutex.lock").c_str(), 0), 0);
  }
  KR_EXPECT_CHILD_PASSES(kr::test::RunUnprivileged([&] {
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", shared.path().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (shared / "cache").c_str(), 1);
    try {
      // The lock file is named after the mutex with .lock added, so a lock placed directly in the
      // shared folder would hit the file made above.
      kr::NamedMutex mutex("Kestrion5.Mutex");
      return mutex.tryLock() ? std::string() : std::string("lock not taken");
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  }));
}

} // namespace
