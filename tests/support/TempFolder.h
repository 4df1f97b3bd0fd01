#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kr::test {

// A fresh folder in the temp folder, removed with everything in it at the end
// of the test. open() makes it writable by everyone (with the sticky bit, as
// the shared temp folder is), for checks that run as another user. Only the
// process that made it removes it: a forked child that exits leaves it to
// its parent.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kr_test_XXXXXX").string();
    if (::mkdtemp(pattern.data()))
      path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty() && ::getpid() == owner_)
      std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool valid() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  TempFolder& open() {
    ::chmod(path_.c_str(), 01777);
    return *this;
  }

private:
  std::string path_;
  pid_t owner_ = ::getpid();
};

} // namespace kr::test
