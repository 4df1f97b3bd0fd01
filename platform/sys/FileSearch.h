#pragma once

#include <string>
#include <vector>

namespace kr {

// Finding files by a shell wildcard pattern ('*', '?', "[...]"; a backslash
// is an ordinary character), as the program's file look-ups need it: the
// name is matched without regard to case (ASCII letters), and the results
// are sorted the same way (names equal but for case in byte order), so "the
// first match" is the same on every run.
class FileSearch {
public:
  enum Option {
    None = 0,
    Hidden = 1,     // names starting with '.' count too (and, with Subfolders, their folders are searched)
    Subfolders = 2, // the folders below are searched too; symbolic links to folders are not followed
    // Only the folders below whose own names match the pattern are searched
    // too, as a recursive search by one mask does.
    MatchingSubfolders = 4,
  };

  // The ordinary files (or symbolic links to one) in folder whose names match
  // pattern, as paths relative to folder ("name", or "sub/name" below it).
  // An empty list when the folder is missing or unreadable; a subfolder that
  // cannot be read is skipped.
  static std::vector<std::string> find(const std::string& folder, const std::string& pattern, int options = None);
  // True when name matches pattern, without regard to case.
  static bool matches(const std::string& pattern, const std::string& name);
};

} // namespace kr
