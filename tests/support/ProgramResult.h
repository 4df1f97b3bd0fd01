#pragma once

#include <gtest/gtest.h>

namespace kr::test {

// The exit code by which ctest knows a program as skipped (SKIP_RETURN_CODE,
// set by kr_add_tests in cmake/KrTargets.cmake).
inline constexpr int kSkippedExitCode = 77;

// The exit code of a test program whose RUN_ALL_TESTS gave runResult. A
// failure stays a failure, even beside skipped tests; a program that skipped
// a test and failed none exits with kSkippedExitCode, so the summary lists it
// as skipped rather than passed.
inline int programResult(int runResult) {
  if (runResult != 0)
    return runResult;
  return ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkippedExitCode : 0;
}

} // namespace kr::test
