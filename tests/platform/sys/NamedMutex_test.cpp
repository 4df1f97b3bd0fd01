#include "platform/sys/NamedMutex.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The lock files go to a folder of this test program's own, removed when it
// ends, rather than pile up in the user's shared lock folder.
struct PrivateLockFolder {
  kr::test::TempFolder folder;
  PrivateLockFolder() { ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1); }
} const privateLockFolder;

// Named after the test process; children inherit the name, not their own pid.
const std::string& uniqueName() {
  static const std::string name = "kr_test_mutex_" + std::to_string(::getpid());
  return name;
}

// Runs f in a child process and returns its exit code.
template <typename F> int inChild(F f) {
  const pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(f());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NamedMutex, SecondProcessCannotTakeAHeldLock) {
  kr::NamedMutex held(uniqueName());
  ASSERT_TRUE(held.tryLock());
  EXPECT_EQ(inChild([] { return kr::NamedMutex(uniqueName()).tryLock() ? 1 : 0; }), 0);
  held.unlock();
  EXPECT_EQ(inChild([] { return kr::NamedMutex(uniqueName()).tryLock() ? 1 : 0; }), 1);
}

TEST(NamedMutex, DeadHolderReleasesTheLock) {
  int ready[2], quit[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(quit), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(quit[1]);
    kr::NamedMutex m(uniqueName());
    char c = m.tryLock() ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(quit[0], &c, 1);
    std::abort(); // dies holding the lock
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  kr::NamedMutex mine(uniqueName());
  EXPECT_FALSE(mine.tryLock());
  ::close(quit[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(mine.tryLock());
}

TEST(NamedMutex, LockFileIsOwnerOnly) {
  kr::NamedMutex m(uniqueName());
  struct stat st {};
  ASSERT_EQ(::stat(m.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(NamedMutex, RefusesNamesThatAreNotPlain) {
  for (const char* bad : {"", ".", "..", "a/b", "../x"})
    EXPECT_THROW(kr::NamedMutex{bad}, std::runtime_error) << bad;
}

TEST(NamedMutex, RefusesASymlinkedLockFile) {
  const std::string name = uniqueName() + "_link";
  const std::string path = kr::NamedMutex::lockFolder() + "/" + name + ".lock";
  ::unlink(path.c_str());
  ASSERT_EQ(::symlink("/tmp/kr_elsewhere", path.c_str()), 0);
  EXPECT_THROW(kr::NamedMutex{name}, std::runtime_error);
  ::unlink(path.c_str());
}

} // namespace
