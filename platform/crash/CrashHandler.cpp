#include "platform/crash/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace kr {
namespace {

constexpr std::size_t kPathSize = 4096;
constexpr off_t kLogTail = 4096; // the last lines of the log: enough to see what led up to the crash
constexpr int kFrames = 64;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// The handler runs on a stack of its own: a stack overflow leaves none to run
// on. It serves the thread that installs the handler (the main thread).
constexpr std::size_t kHandlerStackSize = 64 * 1024;
alignas(16) char handlerStack[kHandlerStackSize];

char reportPath[kPathSize];
char logPath[kPathSize];
char reportTitle[256];

void copyCut(char* target, std::size_t size, const std::string& text) {
  const std::size_t n = std::min(size - 1, text.size());
  std::memcpy(target, text.data(), n);
  target[n] = '\0';
}

void writeText(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(fd, text, left);
    if (n <= 0)
      return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

const char* signalName(int signal) {
  switch (signal) {
  case SIGSEGV:
    return "SIGSEGV (segmentation fault)";
  case SIGBUS:
    return "SIGBUS (bus error)";
  case SIGFPE:
    return "SIGFPE (arithmetic fault)";
  case SIGILL:
    return "SIGILL (illegal instruction)";
  case SIGABRT:
    return "SIGABRT (abort)";
  default:
    return "fatal signal";
  }
}

void writeLogTail(int fd) {
  const int log = ::open(logPath, O_RDONLY | O_CLOEXEC);
  if (log < 0) {
    writeText(fd, "(no log file)\n");
    return;
  }
  const off_t end = ::lseek(log, 0, SEEK_END);
  ::lseek(log, end > kLogTail ? end - kLogTail : 0, SEEK_SET);
  char buffer[1024];
  ssize_t n;
  while ((n = ::read(log, buffer, sizeof buffer)) > 0)
    if (::write(fd, buffer, static_cast<std::size_t>(n)) != n)
      break;
  ::close(log);
  writeText(fd, "\n");
}

void writeReport(const char* cause, const char* detail) {
  const int fd = ::open(reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return;
  writeText(fd, reportTitle);
  writeText(fd, "\n\nCause: ");
  writeText(fd, cause);
  if (detail) {
    writeText(fd, ": ");
    writeText(fd, detail);
  }
  writeText(fd, "\n\nBacktrace:\n");
  void* frames[kFrames];
  ::backtrace_symbols_fd(frames, ::backtrace(frames, kFrames), fd);
  writeText(fd, "\nLast log lines:\n");
  writeLogTail(fd);
  ::close(fd);
}

void onSignal(int signal) {
  writeReport(signalName(signal), nullptr);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void onTerminate() {
  const char* detail = nullptr;
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      detail = e.what();
    } catch (...) {
      detail = "an exception of an unknown type";
    }
  }
  writeReport("std::terminate", detail);
  // The abort below must not write the report a second time.
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

} // namespace

void CrashHandler::install(const std::string& reportFile, const std::string& title) {
  copyCut(reportPath, sizeof reportPath, reportFile);
  copyCut(reportTitle, sizeof reportTitle, title);
  // The first backtrace loads the unwinder, which allocates: do it now, not
  // inside a signal handler.
  void* frame[1];
  ::backtrace(frame, 1);
  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (const int signal : kSignals)
    ::sigaction(signal, &action, nullptr);
  std::set_terminate(onTerminate);
}

void CrashHandler::setLogFile(const std::string& logFile) { copyCut(logPath, sizeof logPath, logFile); }

} // namespace kr
