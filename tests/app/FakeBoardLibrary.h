#pragma once

#include "acquisition/TFormDLLLoad.h"

#include <QFileInfo>
#include <QString>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Stands in for the board library while it lives: the loader binds the debug-log
// calls to functions that record each call, in order, in Calls(). A name given
// as missing is not found, as in a library that lacks that function.
class FakeBoardLibrary {
public:
  explicit FakeBoardLibrary(const char* missing = nullptr) {
    Calls().clear();
    TFormDLLLoad::InstallSymbolSource([missing](const char* name) -> void* {
      if (missing && std::strcmp(name, missing) == 0)
        return nullptr;
      if (std::strcmp(name, "KrDebugModuleModifyAll") == 0)
        return reinterpret_cast<void*>(&ModifyAll);
      if (std::strcmp(name, "KrDebugModuleSetOutputFilename") == 0)
        return reinterpret_cast<void*>(&SetOutputFilename);
      return nullptr;
    });
  }
  ~FakeBoardLibrary() { TFormDLLLoad::InstallSymbolSource(nullptr); }
  FakeBoardLibrary(const FakeBoardLibrary&) = delete;
  FakeBoardLibrary& operator=(const FakeBoardLibrary&) = delete;

  // What the library was asked, as "<function> <argument>".
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }

  static KrBool ModifyAll(KrBool on) {
    Calls().push_back("KrDebugModuleModifyAll " + std::to_string(on));
    return 1;
  }
  static KrBool SetOutputFilename(KrString fileName) {
    Calls().push_back(std::string("KrDebugModuleSetOutputFilename ") + fileName);
    return 1;
  }
};

// The running test program's folder with a trailing '/': what the data module
// takes as the program's folder (help, patch revision, board library).
inline QString ProgramFolder() {
  return QFileInfo(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string())).absolutePath() +
         '/';
}
