#pragma once

#include "boardlib/include/krdll_defs.h"
#include "boardlib/log/Debug_Log.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>
#include <string>
#include <unistd.h>

namespace kr::test {

// A file in the temp folder, removed again at the end of the test.
class Temp_File {
public:
  explicit Temp_File(const std::string& content = {}, const std::string& suffix = ".xml") {
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("kr_description_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + suffix))
                .string();
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~Temp_File() { std::filesystem::remove(path_); }
  Temp_File(const Temp_File&) = delete;
  Temp_File& operator=(const Temp_File&) = delete;

  const std::string& path() const { return path_; }
  std::string content() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  std::string path_;
};

// Switches one debug-log module on into a temp file for the test's
// lifetime, and every module off again afterwards.
class Log_Capture {
public:
  explicit Log_Capture(int module = KR_DEBUG_MODULE_XML_LIB) {
    all_off();
    Debug_Log::instance().set_output_filename(file_.path());
    Debug_Log::instance().set_module(module, true);
  }
  ~Log_Capture() { all_off(); }
  Log_Capture(const Log_Capture&) = delete;
  Log_Capture& operator=(const Log_Capture&) = delete;

  std::string text() const { return file_.content(); }

private:
  static void all_off() {
    Debug_Log::instance().set_all(false);
    Debug_Log::instance().set_module(KR_DEBUG_MODULE_BOARD_STATE_POLLING, false);
  }

  Temp_File file_{"", ".log"};
};

// Scoped switch of the process locale (C and C++) to one with a decimal comma.
class Comma_Locale {
public:
  Comma_Locale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
      if (std::setlocale(LC_ALL, name)) {
        std::locale::global(std::locale(name));
        active_ = true;
        return;
      }
  }
  ~Comma_Locale() {
    std::setlocale(LC_ALL, previous_.c_str());
    std::locale::global(std::locale::classic());
  }
  bool active() const { return active_; }

private:
  std::string previous_;
  bool active_ = false;
};

} // namespace kr::test
