#pragma once

#include "acquisition/TFormDLLLoad.h"

#include <cstring>
#include <string>
#include <vector>

// Stands in for the board library while it lives: the loader binds the debug-log
// calls to functions that record each call, in order, in calls(). A name given
// as missing is not found, as in a library that lacks that function. Link
// kr_acquisition.
namespace kr::test {

class FakeBoardLibrary {
public:
  explicit FakeBoardLibrary(const char* missing = nullptr) {
    calls().clear();
    TFormDLLLoad::InstallSymbolSource([missing](const char* name) -> void* {
      if (missing && std::strcmp(name, missing) == 0)
        return nullptr;
      if (std::strcmp(name, "KrDebugModuleModifyAll") == 0)
        return reinterpret_cast<void*>(&modifyAll);
      if (std::strcmp(name, "KrDebugModuleSetOutputFilename") == 0)
        return reinterpret_cast<void*>(&setOutputFilename);
      return nullptr;
    });
  }
  ~FakeBoardLibrary() { TFormDLLLoad::InstallSymbolSource(nullptr); }
  FakeBoardLibrary(const FakeBoardLibrary&) = delete;
  FakeBoardLibrary& operator=(const FakeBoardLibrary&) = delete;

  // What the library was asked, as "<function> <argument>".
  static std::vector<std::string>& calls() {
    static std::vector<std::string> calls;
    return calls;
  }

  static KrBool modifyAll(KrBool on) {
    calls().push_back("KrDebugModuleModifyAll " + std::to_string(on));
    return 1;
  }
  static KrBool setOutputFilename(KrString fileName) {
    calls().push_back(std::string("KrDebugModuleSetOutputFilename ") + fileName);
    return 1;
  }
};

} // namespace kr::test
