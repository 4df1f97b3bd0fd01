#pragma once

#include "krdll/api/krdll_api.h"

#include <string>
#include <utility>
#include <vector>

namespace kr::test {

// The host's side of a loaded board library, for tests that drive its
// exports the way the program does.

// The (tab, control) pairs the library reported as changed, oldest first.
inline std::vector<std::pair<KrWord, KrWord>>& guiChanges() {
  static std::vector<std::pair<KrWord, KrWord>> changes;
  return changes;
}

// A GUI-change callback that records the change in guiChanges() and accepts it.
inline KrBool recordGuiChange(KrHandle, KrHandle, KrWord tab, KrWord control, KrControlDefinition*) {
  guiChanges().emplace_back(tab, control);
  return 1;
}

// The library's last error text (of board 0), "" when it gives none.
template <typename Library> std::string lastError(Library& library) {
  char* text = nullptr;
  library.KrBoardReadLastError(0, &text);
  return text ? text : "";
}

} // namespace kr::test
