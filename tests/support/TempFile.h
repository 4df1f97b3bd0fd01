/*
 * Puts given bytes in a uniquely named file and rereads it from disk on request, so later changes
 * by other code show up.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kr::test {

// A file in the temp folder, removed again at the end of the test.
class TempFile {
public:
  explicit TempFile(const std::string& content = {}, const std::string& suffix = ".xml") {
    static int counter = 0;
    // The process id separates concurrent test programs, the counter objects within one: process
    // 42 makes kr_test_42_1.xml, then kr_test_42_2.xml.
    path_ = (std::filesystem::temp_directory_path() /
             ("kr_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + suffix))
                .string();
    // The temporary stream closes at this statement's end, so the content is readable once
    // construction finishes; empty content still creates the file.
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  std::string content() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  std::string path_;
};

} // namespace kr::test
