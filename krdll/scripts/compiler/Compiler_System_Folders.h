#pragma once

#include <string>
#include <vector>

// The folders a compiler searches for <...> includes on its own, as it lists
// them when run with -v. Each folder is given as listed (made normal) and
// with its links resolved, so that a file can be matched in either form.
// The compiler is asked once for each identity (the compiler's file, size and
// time); an empty list means it could not be asked.
std::vector<std::string> compiler_system_folders(const std::string& compiler, const std::string& identity,
                                                 int timeout_seconds);
