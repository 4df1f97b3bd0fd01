/*
 * Starts a program with empty input and both output streams on one pipe, then reads that pipe
 * until it closes or the time is up. Only then does it wait for the program and fill in the exit
 * status. Failures before the start return early with started still false.
 */
#include "krdll/scripts/compiler/Child_Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

Child_Process::Result Child_Process::run(const std::vector<std::string>& arguments, int timeout_seconds) {
  Result result;
  if (arguments.empty())
    return result;
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    result.output = std::string("pipe: ") + std::strerror(errno) + "\n";
    return result;
  }
  // argv needs writable strings; the pointers stay valid because copies is not changed after this.
  std::vector<std::string> copies(arguments);
  std::vector<char*> argv;
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The duplicates survive the exec, while the pipe's own descriptors close there through
  // O_CLOEXEC.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  // A process group of its own, so that stopping the program also stops
  // every process it started (a compiler driver's compiler and assembler).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    result.output = "cannot run " + arguments[0] + ": " + std::strerror(spawned) + "\n";
    return result;
  }
  result.started = true;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  char chunk[4096];
  for (;;) {
    // Recomputed each round, so steady output cannot extend the deadline.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      // The group's leader is not yet waited for, so its id cannot name another group.
      ::kill(-pid, SIGKILL);
      break;
    }
    pollfd readable{pipe_ends[0], POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR)
      continue;
    // Nothing arrived in time; the next round finds the deadline passed and kills the group.
    if (ready == 0)
      continue;
    const ssize_t got = ::read(pipe_ends[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR)
      continue;
    // A read of 0 means that all write ends are closed, which is why the parent closed its own
    // after the spawn.
    if (got <= 0)
      break;
    result.output.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (result.timed_out)
    result.output += arguments[0] + " did not finish in time and was stopped\n";
  return result;
}
