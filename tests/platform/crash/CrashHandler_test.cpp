/*
 * Kills a forked child in several ways with the crash handler installed in it, then judges from
 * the parent how the child ended and what report it left. The parent prepares the log before the
 * fork and reads the report only after waitpid, so the two processes share nothing but files in
 * the temporary folder. Each crash case supplies the fault, the signal expected to end the child
 * and the cause text the report must contain.
 */
#include "platform/crash/CrashHandler.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct CrashCase {
  const char* name;
  std::function<void()> crash;
  int signal;        // the signal that ends the child
  const char* cause; // as the report names it
};

class CrashHandlerTest : public ::testing::TestWithParam<CrashCase> {};

// An exception that leaves a thread's function ends the program through std::terminate.
void throwOutOfThread() {
  // The join keeps this thread waiting until the exception ends the process. Without it the
  // temporary std::thread would be destroyed while joinable, which calls std::terminate by itself
  // and could hide the exception's message.
  std::thread([] { throw std::runtime_error("the range is empty"); }).join();
}

// Each call holds a page of the stack until none is left; the limit is never
// reached.
volatile int neverReached = -1;
int overflowStack(int depth) {
  // Volatile makes the compiler keep the page and its accesses, so each call really uses up stack.
  volatile char page[4096];
  page[0] = static_cast<char>(depth);
  if (depth == neverReached)
    return 0;
  // Adding after the call returns keeps this from being a tail call, which could reuse one frame
  // and loop without using up the stack.
  return overflowStack(depth + 1) + page[0];
}

TEST_P(CrashHandlerTest, AChildThatDiesLeavesAReportWithBacktraceAndLastLogLines) {
  const kr::test::TempFolder folder;
  const std::string report = folder.path() + "/BugReport.txt";
  const std::string log = folder.path() + "/LogFile.csl";
  {
    std::ofstream out(log);
    for (int i = 0; i < 500; ++i)
      out << "line " << i << "\n";
    out << "the last line before the fault\n";
  }
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    kr::CrashHandler::install(report, "Kestrion 5 crash report");
    kr::CrashHandler::setLogFile(log);
    // Should the crash return, _exit ends the child with status 0, so the parent's WIFSIGNALED
    // check fails and the child doesn't run on through the parent's assertions.
    GetParam().crash();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);

  const std::string text = readAll(report);
  EXPECT_EQ(text.rfind("Kestrion 5 crash report\n", 0), 0u);
  EXPECT_NE(text.find(std::string("Cause: ") + GetParam().cause), std::string::npos) << text;
  const auto backtrace = text.find("Backtrace:\n");
  const auto logLines = text.find("Last log lines:\n");
  ASSERT_NE(backtrace, std::string::npos);
  ASSERT_NE(logLines, std::string::npos);
  // The heading with its newline is 11 characters, so a distance above 40 leaves at least 30 for
  // the frames.
  EXPECT_GT(logLines - backtrace, 40u) << "the backtrace has frames";
  EXPECT_NE(text.find("the last line before the fault", logLines), std::string::npos);
  EXPECT_EQ(text.find("line 0\n", logLines), std::string::npos) << "only the end of a long log";
}

INSTANTIATE_TEST_SUITE_P(Causes, CrashHandlerTest,
                         ::testing::Values(CrashCase{"Segfault", [] { ::raise(SIGSEGV); }, SIGSEGV, "SIGSEGV"},
                                           CrashCase{"StackOverflow", [] { overflowStack(0); }, SIGSEGV, "SIGSEGV"},
                                           CrashCase{"Abort", [] { std::abort(); }, SIGABRT, "SIGABRT"},
                                           CrashCase{"Terminate", [] { throwOutOfThread(); }, SIGABRT,
                                                     "std::terminate: the range is empty"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
