#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kr::test {

// A private folder per test process for the lock file the library shares
// with other processes, so parallel test programs do not wait on each other.
// Set before the library is first loaded.
inline void use_private_lock_folder() {
  static const std::string folder = [] {
    const auto path = std::filesystem::temp_directory_path() / ("kr_locks_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    return path.string();
  }();
}

} // namespace kr::test
