/*
 * Asks a compiler for its include folders and remembers the answer per identity for the life of
 * the process. The lock is released while the compiler runs, so a slow run does not block other
 * lookups; two callers may then both ask, and emplace keeps the first answer.
 */
#include "krdll/scripts/compiler/Compiler_System_Folders.h"

#include "krdll/scripts/compiler/Child_Process.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> ask_compiler(const std::string& compiler, int timeout_seconds) {
  // The folder list goes to standard error, which run merges into output.
  const Child_Process::Result run = Child_Process::run({compiler, "-E", "-x", "c++", "-", "-v"}, timeout_seconds);
  std::vector<std::string> folders;
  if (!run.started || run.exit_status != 0)
    return folders;
  std::istringstream lines(run.output);
  bool listing = false;
  for (std::string line; std::getline(lines, line);) {
    // Only lines between this heading and the end marker count; the quoted-include heading does
    // not match.
    if (line.rfind("#include <...> search starts here:", 0) == 0) {
      listing = true;
      continue;
    }
    if (!listing)
      continue;
    if (line.rfind("End of search list.", 0) == 0)
      break;
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || line[start] != '/')
      continue;
    const fs::path folder = fs::path(line.substr(start)).lexically_normal();
    // Keeps both the listed spelling and the resolved one, so a path can match either.
    folders.push_back(folder.string());
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    if (!error && canonical != folder)
      folders.push_back(canonical.string());
  }
  for (std::string& folder : folders)
    if (folder.size() > 1 && folder.back() == '/')
      folder.pop_back();
  return folders;
}

} // namespace

std::vector<std::string> compiler_system_folders(const std::string& compiler, const std::string& identity,
                                                 int timeout_seconds) {
  static std::mutex lock;
  static std::map<std::string, std::vector<std::string>> known;
  {
    const std::lock_guard<std::mutex> held(lock);
    if (const auto found = known.find(identity); found != known.end())
      return found->second;
  }
  std::vector<std::string> folders = ask_compiler(compiler, timeout_seconds);
  const std::lock_guard<std::mutex> held(lock);
  // An empty answer is not stored, so the next call asks again.
  if (!folders.empty())
    known.emplace(identity, folders);
  return folders;
}
