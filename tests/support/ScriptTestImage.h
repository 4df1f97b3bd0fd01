#pragma once

#include "krdll/scripts/Script_Engine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kr::test {

// A temporary image directory holding the shipped common script files and
// the test scripts, and a script cache of its own; removed at the end. One
// per test program, so each script is compiled once per program.
class ScriptTestImage {
public:
  ScriptTestImage() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kr_scripts_XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    const fs::path source = fs::path(KR_TEST_FIXTURES).parent_path().parent_path();
    fs::create_directories(scripts());
    for (const std::string& name : Script_Engine::common_files())
      fs::copy_file(source / "hardware" / "scripts" / name, fs::path(scripts()) / name);
    for (const auto& entry : fs::directory_iterator(fs::path(KR_TEST_FIXTURES) / "scripts"))
      fs::copy_file(entry.path(), fs::path(scripts()) / entry.path().filename());
    headers_ = (source / "krdll" / "api").string();
  }
  ~ScriptTestImage() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScriptTestImage(const ScriptTestImage&) = delete;
  ScriptTestImage& operator=(const ScriptTestImage&) = delete;

  std::string image() const { return root_ + "/image"; }
  std::string scripts() const { return image() + "/scripts"; }
  // The pattern and path the board side would pass for a script file.
  std::string pattern(const std::string& name, const std::string& extension) const {
    return scripts() + "/" + name + "*" + extension;
  }
  std::string path(const std::string& file) const { return scripts() + "/" + file; }

  void start(Script_Engine& engine) const {
    engine.set_build_settings({"", headers_, root_ + "/cache"});
    engine.init("", image());
  }

private:
  std::string root_;
  std::string headers_;
};

} // namespace kr::test
