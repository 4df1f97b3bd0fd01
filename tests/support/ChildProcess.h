#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs part of a test in a forked child, so that what it changes in its
// process (its user, its limits, its environment) ends with it. The body
// returns an empty text when all went well, otherwise what went wrong; it
// must not use GoogleTest assertions, which would only fail the child.
namespace kr::test {

struct ChildOutcome {
  bool skipped = false; // the child could not be set up as asked
  std::string message;  // why it was skipped, or the body's failures
};

// Reports the outcome to the running test: a skip, or a failure with the
// body's text.
#define KR_EXPECT_CHILD_PASSES(outcome)                                                                                \
  do {                                                                                                                 \
    const ::kr::test::ChildOutcome kr_outcome = (outcome);                                                             \
    if (kr_outcome.skipped)                                                                                            \
      GTEST_SKIP() << kr_outcome.message;                                                                              \
    EXPECT_EQ(kr_outcome.message, "");                                                                                 \
  } while (false)

// setup runs first in the child and returns a reason to skip, or "".
template <typename Setup, typename Body> ChildOutcome RunInChild(Setup setup, Body body) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0)
    return {true, "no pipe for the child"};
  const pid_t pid = ::fork();
  if (pid < 0)
    return {true, "cannot fork"};
  if (pid == 0) {
    ::close(pipeEnds[0]);
    const std::string skip = setup();
    const std::string text = skip.empty() ? " " + body() : "S" + skip;
    (void)!::write(pipeEnds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;)
    if (n > 0)
      text.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || text.empty())
    return {false, "the child ended abnormally (status " + std::to_string(status) + ")"};
  return {text[0] == 'S', text.substr(1)};
}

// The user that permission checks run as when the test itself runs as root.
inline uid_t UnprivilegedUid() {
  const passwd* nobody = ::getpwnam("nobody");
  return nobody ? nobody->pw_uid : 65534;
}
inline gid_t UnprivilegedGid() {
  const passwd* nobody = ::getpwnam("nobody");
  return nobody ? nobody->pw_gid : 65534;
}

// Runs body as a user that file permissions apply to: as "nobody" when the
// test runs as root (root reads and writes whatever the permissions say), as
// the test's own user otherwise.
template <typename Body> ChildOutcome RunUnprivileged(Body body) {
  return RunInChild(
      [] {
        if (::geteuid() != 0)
          return std::string();
        if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedGid()) != 0 || ::setuid(UnprivilegedUid()) != 0)
          return std::string("cannot give up root for the user nobody");
        return std::string();
      },
      body);
}

// Runs body with files limited to limit bytes, as on a nearly full disk: a
// write that passes the limit is cut short or fails with EFBIG.
template <typename Body> ChildOutcome RunWithFileSizeLimit(rlim_t limit, Body body) {
  return RunInChild(
      [limit] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit rl{limit, limit};
        return ::setrlimit(RLIMIT_FSIZE, &rl) == 0 ? std::string() : std::string("cannot limit the file size");
      },
      body);
}

} // namespace kr::test
