/*
 * Runs real system programs through RunProgram and checks the three results seen here: not
 * started, finished and timed out.
 */
#include "kr5/shell/QtUiServices.h"

#include <gtest/gtest.h>

#include <chrono>

// The real program start, with the smallest programs the system has.
TEST(QtUiServicesRunProgram, ReportsHowTheProgramEnded) {
  QtUiServices services;
  EXPECT_EQ(services.RunProgram("/nonexistent/program", {}, QString(), 0), UiServices::prNotStarted);
  // Exit status 4 still counts as finished, since the result tells how the run ended, not whether
  // it succeeded.
  EXPECT_EQ(services.RunProgram("/bin/sh", {"-c", "exit 4"}, "/", 0), UiServices::prFinished);
  EXPECT_EQ(services.RunProgram("/bin/sh", {"-c", "exit 0"}, "/", 5000), UiServices::prFinished);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(services.RunProgram("/bin/sleep", {"1"}, "/", 50), UiServices::prTimedOut);
  // Waiting for sleep's full second would exceed 900 ms.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
}
