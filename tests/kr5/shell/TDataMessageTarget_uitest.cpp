#include "kr5/shell/TData.h"

#include "tests/support/ProgramFolder.h"

#include "kr5/acquisition/TFormMessageTarget.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMyCodeSiteObject.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class MessageTargetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    qputenv("KR5_DATA_DIR", folder.path().toUtf8());
    // Without the board library the loader logs its errors while no message
    // target exists yet.
    data = std::make_unique<TData>();
    QObject::connect(data->AppSession, &Session::errorLogged, [this] {
      ++stops;
      stoppedOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
  }
  void TearDown() override {
    data.reset();
    qunsetenv("KR5_DATA_DIR");
  }

  QTemporaryDir folder;
  kr::test::ProgramFolder program;
  std::unique_ptr<TData> data;
  int stops = 0;
  bool stoppedOnUiThread = false;
};

TEST_F(MessageTargetTest, AnErrorLoggedOnAnotherThreadIsPostedNotWaitedFor) {
  QCoreApplication::processEvents();
  EXPECT_EQ(stops, 0); // errors logged before the target existed change nothing

  // The user-interface thread does not pump while the logging thread runs: a
  // closure that waited for the handler would never return.
  auto logged = std::async(std::launch::async, [this] { data->Logger->Error("Capture FIFO overflow"); });
  const bool returned = logged.wait_for(10s) == std::future_status::ready;
  EXPECT_TRUE(returned);
  EXPECT_EQ(stops, 0);
  if (!returned) // let a blocked logging thread go before the future waits for it
    QCoreApplication::processEvents();

  QCoreApplication::processEvents();
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(stoppedOnUiThread);
}

TEST_F(MessageTargetTest, NewsFromSeveralThreadsAtOnceAllArriveOnTheUiThread) {
  constexpr int threads = 4;
  constexpr int messagesEach = 100;
  std::vector<std::future<int>> posting;
  for (int t = 0; t < threads; ++t)
    posting.push_back(std::async(std::launch::async, [this] {
      int posted = 0;
      for (int i = 0; i < messagesEach; ++i)
        posted += data->PostToMessageTarget(kErrorLoggedEvent) ? 1 : 0;
      return posted;
    }));
  int posted = 0;
  for (auto& thread : posting)
    posted += thread.get();
  EXPECT_EQ(posted, threads * messagesEach);
  EXPECT_EQ(stops, 0); // nothing ran on the posting threads
  QCoreApplication::processEvents();
  EXPECT_EQ(stops, threads * messagesEach);
  EXPECT_TRUE(stoppedOnUiThread);
}

} // namespace
