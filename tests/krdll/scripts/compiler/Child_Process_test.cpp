// Running a program and stopping it, with everything it started, at its time limit.
#include "krdll/scripts/compiler/Child_Process.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

// True once the process has ended (a zombie waiting for its parent counts as ended).
bool has_ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return true;
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 1, 3, " Z ") == 0;
}

bool ends_soon(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!has_ended(pid)) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(Child_Process, CollectsTheOutputAndTheExitCode) {
  const Child_Process::Result result = Child_Process::run({"sh", "-c", "echo out; echo err >&2; exit 3"}, 30);
  EXPECT_TRUE(result.started);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.output, "out\nerr\n");
}

TEST(Child_Process, TheTimeLimitStopsEveryProcessTheProgramStarted) {
  kr::test::TempFolder folder;
  ASSERT_TRUE(folder.valid());
  // Like a compiler driver whose compiler proper outlives it: a child that
  // keeps the output open, then the driver waiting for it.
  const std::string pid_file = folder / "child.pid";
  const std::string program = folder / "slow-c++";
  std::ofstream(program) << "#!/bin/sh\nsleep 60 &\necho $! > '" << pid_file << "'\nwait\n";
  fs::permissions(program, fs::perms::owner_all);

  const Child_Process::Result result = Child_Process::run({program}, 1);
  EXPECT_TRUE(result.timed_out);
  EXPECT_NE(result.output.find("did not finish in time and was stopped"), std::string::npos) << result.output;

  pid_t child = 0;
  std::ifstream(pid_file) >> child;
  ASSERT_GT(child, 0);
  const bool ended = ends_soon(child);
  if (!ended)
    ::kill(child, SIGKILL);
  EXPECT_TRUE(ended) << "the program's child survived its time limit";
}

} // namespace
