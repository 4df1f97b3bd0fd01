/*
 * Sends messages through a logger into a real file in a temporary folder and reads the file back
 * to check it. The fixture links logger to destination and destination to file before each test;
 * the tests then change the filter, the tag, the file name or the active flag and count or parse
 * what arrives. The file is read while the destination is still alive and without a flush call, so
 * a record has to be in the file once the logging call has returned.
 */
#include "platform/log/LogDestination.h"
#include "platform/log/LogFilter.h"
#include "platform/log/Logger.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kr::test::ManualClock;
namespace fs = std::filesystem;

std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  // Only the line feed is removed, so the carriage return of a record stays as its last character.
  // A file that does not exist ends the loop at once and gives an empty list.
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string field;
  // An empty field between two tabs is kept, but nothing is added after a tab that ends the line:
  // "a\t\tb" gives three fields, "a\t" gives one.
  while (std::getline(in, field, '\t'))
    out.push_back(field);
  return out;
}

// Drops every message of a logger whose tag is not 1 and counts its calls.
class TagFilter : public kr::LogFilter {
public:
  void Filter(const kr::Logger& sender, kr::LogKind, bool& cancel) override {
    ++calls;
    cancel = sender.Tag() != 1;
  }
  int calls = 0;
};

class LoggerTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder =
        fs::temp_directory_path() / ("kr_logger_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run under the same name may have left, since the tests count lines from zero.
    fs::remove_all(folder);
    fs::create_directories(folder);
    destination.SetLogFile(folder.string() + "/", "test.csl");
    destination.SetLogFileActive(true);
    logger.SetCategory("TFormPlot");
    // The low byte is red: 0x57B12A shows up in the record as #2AB157.
    logger.SetCategoryColor(0x57B12A);
    logger.SetDestination(&destination);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::vector<std::string> lines() const { return readLines(folder / "test.csl"); }

  // Declared first, so it outlives the destination and the logger; its 09:30 is the time expected
  // in the records. The logger comes last because it points to the destination and has to go
  // before it.
  ManualClock clock{ManualClock::localTime(2026, 12, 7, 9, 30)};
  fs::path folder;
  kr::LogDestination destination;
  kr::Logger logger;
};

TEST_F(LoggerTest, WritesEachMessageAsOneCrLfRecord) {
  logger.EnterMethod("TFormPlot::Save");
  logger.SendFmt(kr::csmLevel2, "%d of %s", 3, "four");
  logger.StringList("Files", {"a.csl", "b.csl"});
  logger.Assigned("Hardware", nullptr);
  logger.Assigned("Plot", &logger);
  const unsigned char bytes[] = {0x00, 0x7F, 0xFF};
  logger.Memory("Buffer", bytes, sizeof bytes);

  const auto all = lines();
  ASSERT_EQ(all.size(), 6u);
  for (const std::string& line : all)
    ASSERT_EQ(line.back(), '\r');
  EXPECT_EQ(all[0], "2026-12-07 09:30:00.000\tEnterMethod\tTFormPlot\t#2AB157\tTFormPlot::Save\r");
  EXPECT_EQ(fields(all[1])[4], "3 of four\r");
  // A line break inside a message is written as a backslash and an n, which keeps the message in
  // one record.
  EXPECT_EQ(fields(all[2])[4], "Files\\na.csl\\nb.csl\r");
  EXPECT_EQ(fields(all[3])[4], "Hardware is *NOT* Assigned.\r");
  EXPECT_EQ(fields(all[4])[4], "Plot is Assigned.\r");
  EXPECT_EQ(fields(all[5])[4], "Buffer\\n00000000  00 7F FF\r");
}

TEST_F(LoggerTest, FilterRunsOncePerMessageAndDropsCancelledOnes) {
  TagFilter filter;
  logger.SetSendFilter(&filter);
  logger.Info("dropped");
  logger.SendFmt(kr::csmInfo, "dropped %d", 1);
  logger.StringList("dropped", {"x"});
  // Three ways of sending, one call each: a formatted message passed on to a second filtered call
  // would raise the count above 3.
  EXPECT_EQ(filter.calls, 3);
  EXPECT_TRUE(lines().empty());

  logger.SetTag(1);
  logger.Error("kept");
  EXPECT_EQ(filter.calls, 4);
  ASSERT_EQ(lines().size(), 1u);

  logger.SetTag(2); // only exactly 1 enables
  logger.Info("dropped");
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(LoggerTest, InactiveOrUnopenableFileWritesNothingAndDoesNotFail) {
  destination.SetLogFileActive(false);
  logger.Info("not written");
  // SetUp has already named the file and switched it on, so this also requires that no file is
  // made before the first message.
  EXPECT_FALSE(fs::exists(folder / "test.csl"));

  destination.SetLogFile((folder / "missing").string() + "/", "test.csl");
  destination.SetLogFileActive(true);
  logger.Info("no folder");
  logger.Info("still none");
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

// A FIFO at the log's name held the start for ever, waiting for a reader:
// it is not written, and logging goes on. Should the log open it after all,
// a reader comes after a while and takes what was written, so the test
// fails instead of hanging.
TEST_F(LoggerTest, AFifoAtTheLogsNameIsNotWritten) {
  const std::string fifo = (folder / "fifo.csl").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> logged{false};
  std::string taken;
  std::thread reader([&] {
    // Waits at most 60 times 50 ms, three seconds, for both logging calls to return.
    for (int wait = 0; wait < 60 && !logged; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (logged)
      return;
    // A non-blocking open for reading succeeds without a writer, and having a reader releases a
    // writer stuck in its own open.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char buffer[4096];
    for (bool last = false; fd >= 0 && !last;) {
      // The flag is copied before reading, so one full read still follows once it is seen and
      // nothing written earlier is missed.
      last = logged;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        taken.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  });
  destination.SetLogFile(folder.string() + "/", "fifo.csl");
  logger.Info("not written");
  logger.Info("nor this");
  logged = true;
  reader.join();
  EXPECT_EQ(taken, "");
  destination.SetLogFile(folder.string() + "/", "test.csl");
  logger.Info("written");
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(LoggerTest, EightThreadsLoseNoRecordAndNeverShareALine) {
  constexpr int Threads = 8;
  constexpr int PerThread = 2000;
  const std::string padding(200, 'p'); // long records make torn writes likely if they could happen
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < PerThread; ++i)
        logger.SendFmt(kr::csmInfo, "thread %d record %d %s", t, i, padding.c_str());
    });
  for (std::thread& thread : threads)
    thread.join();

  const auto all = lines();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(Threads * PerThread));
  std::vector<int> next(Threads, 0);
  for (const std::string& line : all) {
    const auto f = fields(line);
    // Two records mixed on one line would change the number of tabs.
    ASSERT_EQ(f.size(), 5u) << line;
    int t = -1;
    int i = -1;
    char tail[256] = {};
    // The width 255 leaves room for the closing zero, and %s stops at the carriage return, so tail
    // holds just the padding.
    ASSERT_EQ(std::sscanf(f[4].c_str(), "thread %d record %d %255s", &t, &i, tail), 3) << line;
    ASSERT_EQ(std::string(tail), padding) << line;
    // Has to come before next[t], which t indexes.
    ASSERT_TRUE(t >= 0 && t < Threads);
    // Each thread's records arrive whole and in its own order.
    ASSERT_EQ(i, next[t]++) << line;
  }
}

} // namespace
