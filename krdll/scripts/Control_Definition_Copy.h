#pragma once

#include "krdll/api/krdll_defs.h"

#include <memory>
#include <vector>

// A control definition that owns everything it points to: its texts and a
// combo box's item and value lists are copied, so the copy stays valid after
// the script's own record (often a local of the script) has gone.
class Control_Definition_Copy {
public:
  // A null source gives a copy whose definition() is null too.
  explicit Control_Definition_Copy(const KrControlDefinition* source);
  Control_Definition_Copy(const Control_Definition_Copy&) = delete;
  Control_Definition_Copy& operator=(const Control_Definition_Copy&) = delete;

  KrControlDefinition* definition() { return present_ ? &definition_ : nullptr; }

private:
  KrString own(const char* text);

  bool present_ = false;
  KrControlDefinition definition_{};
  std::vector<std::unique_ptr<char[]>> texts_;
  std::unique_ptr<char*[]> items_;
  std::unique_ptr<KrWord[]> values_;
};
