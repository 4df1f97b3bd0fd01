#pragma once

#include "tests/support/TempFolder.h"

#include <stdlib.h>

namespace kr::test {

// A private folder per test process for the lock file the library shares
// with other processes, so parallel test programs do not wait on each other.
// Set before the library is first loaded; removed when the process ends.
inline void use_private_lock_folder() {
  static const TempFolder folder;
  ::setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);
}

} // namespace kr::test
