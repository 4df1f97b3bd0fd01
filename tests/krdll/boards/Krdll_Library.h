#pragma once

#include "krdll/api/krdll_api.h"
#include "tests/krdll/boards/Private_Lock_Folder.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kr::test {

// libkrdll.so loaded the way the program loads it: by full path, every
// export bound by name. Unloaded again at the end.
class Krdll_Library {
public:
#define KR_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
  KR_API_FUNCTIONS(KR_FUNCTION_POINTER)
#undef KR_FUNCTION_POINTER

  Krdll_Library() {
    use_private_lock_folder();
    handle_ = ::dlopen(KRDLL_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
      throw std::runtime_error(::dlerror());
#define KR_BIND(name) name = reinterpret_cast<decltype(name)>(::dlsym(handle_, #name));
    KR_API_FUNCTIONS(KR_BIND)
#undef KR_BIND
  }
  ~Krdll_Library() { unload(); }
  Krdll_Library(const Krdll_Library&) = delete;
  Krdll_Library& operator=(const Krdll_Library&) = delete;

  void* handle() const { return handle_; }
  void unload() {
    if (handle_)
      ::dlclose(handle_);
    handle_ = nullptr;
  }

private:
  void* handle_ = nullptr;
};

// A temp folder with a copy of the shipped image directory and a log file;
// removed at the end.
class Library_Folder {
public:
  Library_Folder() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("kr_krdll_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::create_directories(root_);
    std::filesystem::copy(KR_HARDWARE_DIR, image_directory(), std::filesystem::copy_options::recursive);
  }
  ~Library_Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  Library_Folder(const Library_Folder&) = delete;
  Library_Folder& operator=(const Library_Folder&) = delete;

  std::string image_directory() const { return (root_ / "hardware").string(); }
  std::string log_file() const { return (root_ / "diag.txt").string(); }
  std::string log() const {
    std::ifstream in(log_file(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t count_in_log(const std::string& text) const {
    const std::string all = log();
    std::size_t count = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
      ++count;
    return count;
  }

  // Points the library at this folder and starts it with every module on.
  void start(Krdll_Library& library) const {
    std::string directory = image_directory();
    std::string log = log_file();
    if (library.KrChangeImageDirectory(directory.data()) != 1 ||
        library.KrDebugModuleSetOutputFilename(log.data()) != 1 || library.KrDebugModuleModifyAll(1) != 1)
      throw std::runtime_error("library did not start");
  }

private:
  std::filesystem::path root_;
};

} // namespace kr::test
