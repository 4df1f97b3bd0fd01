#include "tests/support/ProgramResult.h"
#include "tests/support/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// Widget tests run without a display. Each program keeps what it leaves in
// the temp folder (the program's quick access files among them) and Qt's
// runtime folder in a folder of its own, removed when it ends.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const kr::test::TempFolder temp;
  if (temp.valid()) {
    setenv("TMPDIR", temp.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1);
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return kr::test::programResult(RUN_ALL_TESTS());
}
