#pragma once

#include <string>
#include <vector>

// Runs a program from an argument vector (never through a shell) and
// collects what it writes to standard output and standard error.
class Child_Process {
public:
  struct Result {
    bool started = false; // false: the program could not be run at all
    bool timed_out = false;
    int exit_status = -1; // the exit code; -1 when it ended by a signal
    std::string output;   // standard output and standard error, interleaved
  };

  // arguments[0] is looked up in PATH when it holds no '/'. The program runs
  // in a process group of its own; when it is still running after
  // timeout_seconds, the whole group is killed.
  static Result run(const std::vector<std::string>& arguments, int timeout_seconds);
};
