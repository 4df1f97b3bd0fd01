/*
 * Checks the C debug-log entry points in two ways. Linked in directly, they name a log file,
 * switch logging on and off, and the file is read back. Through the shared library, the plain
 * names must resolve while a mangled class member must not.
 */
#include "boardlib/include/krdll_api.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(KrDebugApi, NamedFileReceivesTheLogOnceSwitchedOn) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("kr_dll_log_" + std::to_string(::getpid()) + ".txt")).string();
  std::string name = file;
  EXPECT_EQ(KrDebugModuleSetOutputFilename(name.data()), 1u);
  EXPECT_EQ(KrDebugModuleModifyAll(1), 1u);
  EXPECT_EQ(readAll(file), "") << "each call logs its name before it switches, while the log was still off";
  // This call does reach the file: the modules are still on when it logs its name, and it switches
  // them off after that.
  EXPECT_EQ(KrDebugModuleModifyAll(0), 1u);
  EXPECT_NE(readAll(file).find(":CMD:Dll_Debug_Module_Modify_All\n"), std::string::npos);
  std::filesystem::remove(file);
}

TEST(KrDebugApi, LibraryExportsThemByPlainName) {
  void* lib = ::dlopen(KRDLL_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(lib, "KrDebugModuleSetOutputFilename"), nullptr);
  EXPECT_NE(::dlsym(lib, "KrDebugModuleModifyAll"), nullptr);
  // Internal classes stay hidden.
  EXPECT_EQ(::dlsym(lib, "_ZN9Debug_Log8instanceEv"), nullptr);
  ::dlclose(lib);
}

} // namespace
