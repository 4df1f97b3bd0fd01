#pragma once

#include "krdll/description/tree/Root.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/DebugLogCapture.h"
#include "tests/support/TempFile.h"

#include <gtest/gtest.h>

#include <string>

// What the description tests share: loading a document into a root, and
// (included for them) the temp file, the debug-log capture and the comma
// locale.
namespace kr::test {

// Reads a description document into the root; the parser's error text on
// standard error is swallowed.
inline bool load(Root& root, const std::string& document) {
  TempFile file(document);
  testing::internal::CaptureStderr();
  const bool loaded = root.load_description_file(file.path());
  testing::internal::GetCapturedStderr();
  return loaded;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace kr::test
