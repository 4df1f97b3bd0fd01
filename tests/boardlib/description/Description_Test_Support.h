#pragma once

#include "boardlib/description/Root.h"
#include "tests/boardlib/log/Log_Test_Support.h"

#include <gtest/gtest.h>

#include <string>

namespace kr::test {

// Reads a description document into the root; the parser's error text on
// standard error is swallowed.
inline bool load(Root& root, const std::string& document) {
  Temp_File file(document);
  testing::internal::CaptureStderr();
  const bool loaded = root.load_description_file(file.path());
  testing::internal::GetCapturedStderr();
  return loaded;
}

} // namespace kr::test
