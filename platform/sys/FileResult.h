#pragma once

#include <string>

namespace kr {

// The outcome of a file operation: the errno value (0 when it worked) and a
// text for the user, the system's own or why the file was refused.
struct FileResult {
  int error = 0;
  std::string reason;

  bool ok() const { return error == 0; }
  static FileResult fromErrno(int error);
};

} // namespace kr
