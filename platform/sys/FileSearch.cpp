/*
 * Walks a folder with readdir and gives back the matching names in a repeatable order.
 * FileSearch::find strips trailing slashes and hands one result vector to search, which calls
 * itself for each chosen subfolder and adds to the same vector. Sorting comes once, at the end,
 * because readdir promises no order.
 */
#include "platform/sys/FileSearch.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace kr {

namespace {

std::string lowered(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// std::sort is not stable, so names alike but for case need the byte comparison: "A.txt" comes
// before "a.txt" whichever was read first.
bool caseInsensitiveLess(const std::string& a, const std::string& b) {
  const std::string la = lowered(a);
  const std::string lb = lowered(b);
  return la != lb ? la < lb : a < b;
}

void search(const std::string& folder, const std::string& prefix, const std::string& pattern, int options,
            std::vector<std::string>& found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir)
    return;
  // Searched only after closedir, so one folder is open at a time however deep the tree goes.
  std::vector<std::string> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    if (name[0] == '.' && !(options & FileSearch::Hidden))
      continue;
    const std::string path = joined(folder, name);
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0)
      continue; // a dangling link or an entry that went meanwhile
    if (S_ISREG(target.st_mode)) {
      if (FileSearch::matches(pattern, name))
        found.push_back(prefix + name);
    } else if (S_ISDIR(target.st_mode) &&
               ((options & FileSearch::Subfolders) ||
                ((options & FileSearch::MatchingSubfolders) && FileSearch::matches(pattern, name)))) {
      // stat has followed any link, so lstat is needed to tell a real folder; a followed link
      // could lead back to a parent.
      struct stat link {};
      if (::lstat(path.c_str(), &link) == 0 && S_ISDIR(link.st_mode))
        subfolders.push_back(name);
    }
  }
  ::closedir(dir);
  // From "/data" with an empty prefix, sub "img" is searched as "/data/img" with prefix "img/", so
  // x.png is found as "img/x.png".
  for (const std::string& sub : subfolders)
    search(joined(folder, sub), prefix + sub + "/", pattern, options, found);
}

} // namespace

bool FileSearch::matches(const std::string& pattern, const std::string& name) {
  return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
}

std::vector<std::string> FileSearch::find(const std::string& folder, const std::string& pattern, int options) {
  std::string base = folder;
  // A lone "/" stays, as it names the root.
  while (base.size() > 1 && base.back() == '/')
    base.pop_back();
  std::vector<std::string> found;
  search(base, std::string(), pattern, options, found);
  std::sort(found.begin(), found.end(), caseInsensitiveLess);
  return found;
}

} // namespace kr
