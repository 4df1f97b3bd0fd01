#include "tests/support/ProgramResult.h"

#include <gtest/gtest.h>

// The main of the *_test.cpp programs.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return kr::test::programResult(RUN_ALL_TESTS());
}
