/*
 * Checks the library's life as a whole: when its worker thread starts and ends, what still answers
 * after shutdown, and what remains after unloading or process exit. The tests judge this from
 * outside, by counting the process's threads, open files and heap bytes and by searching the log.
 * Two tests fork a child, one to exit with the library loaded and one to hold the instance lock.
 * The counts cover the whole process, so a test that starts threads or opens files of its own must
 * do so outside the measured span.
 */
#include "platform/sys/NamedMutex.h"
#include "tests/krdll/boards/Krdll_Library.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kr::test::Krdll_Library;
using kr::test::Library_Folder;

std::size_t entries(const char* folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++count;
  return count;
}

std::size_t threads() { return entries("/proc/self/task"); }
// The directory being read is itself an open file and is counted too. That adds the same amount to
// each count, so comparing two counts still works.
std::size_t open_files() { return entries("/proc/self/fd"); }

bool library_loaded() {
  // RTLD_NOLOAD yields a handle only if the library is already in the process. That handle is a
  // new reference, so it must be closed again, or this check would itself keep the library loaded.
  void* handle = ::dlopen(KRDLL_PATH, RTLD_NOW | RTLD_NOLOAD);
  if (handle)
    ::dlclose(handle);
  return handle != nullptr;
}

// Every export that hands a command to the worker, with harmless arguments.
std::vector<std::function<KrBool(Krdll_Library&)>> posting_calls() {
  // Static because the returned functions use these variables after this one has returned.
  static KrWord word;
  static char** list;
  static char* text;
  static KrVersionNumber version;
  static std::int32_t status;
  static KrByte bytes[16];
  static char name[] = "x";
  using L = Krdll_Library;
  return {
      [](L& l) { return l.KrDebugModuleModify(KR_DEBUG_MODULE_GEN, 1); },
      [](L& l) { return l.KrDebugModuleModifyAll(1); },
      [](L& l) { return l.KrDebugModuleSetOutputFilename(name); },
      [](L& l) { return l.KrChangeImageDirectory(name); },
      [](L& l) { return l.KrEnableSimulator(1); },
      [](L& l) { return l.KrAllowUnnamedDUTs(1); },
      [](L& l) { return l.KrBoardConfigureGuiChangeCallback(nullptr); },
      [](L& l) { return l.KrBoardConfigureDllEventCallback(nullptr); },
      [](L& l) { return l.KrBoardInstallDllDataCallback(nullptr); },
      [](L& l) { return l.KrEnableCallbacks(1); },
      [](L& l) { return l.KrBoardEnum(&word, &list, &version); },
      [](L& l) { return l.KrBoardOpen(0, nullptr, &status, &version); },
      [](L& l) { return l.KrBoardReadLastError(0, &text); },
      [](L& l) { return l.KrBoardBulkWrite(0, 1, bytes, 1); },
      [](L& l) { return l.KrShutdown(); },
  };
}

TEST(Krdll_Lifecycle, AfterShutdownEveryPostingExportFailsAtOnce) {
  Krdll_Library library;
  Library_Folder folder;
  folder.start(library);
  // The first enumeration brings the USB library up, with any threads of its own.
  KrWord count = 0;
  char** names = nullptr;
  KrVersionNumber version{};
  library.KrBoardEnum(&count, &names, &version);
  const std::size_t before = threads();
  EXPECT_EQ(library.KrShutdown(), 1u);
  EXPECT_EQ(folder.count_in_log(":GEN:Shutdown complete\n"), 1u);
  // The worker signals the end of the shutdown and then leaves: give its
  // thread the moment it needs to go.
  for (int i = 0; i < 5000 && threads() != before - 1; ++i)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(threads(), before - 1) << "the worker has ended";

  // The list holds 15 calls, so the 30 second limit allows 2 seconds for each on average.
  const auto start = std::chrono::steady_clock::now();
  for (const auto& call : posting_calls())
    EXPECT_EQ(call(library), 0u);
  // A library that retried its posts would need well over a minute here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  // The lines still reach this folder's log because the call that would have redirected it to "x"
  // failed like the rest.
  EXPECT_GE(folder.count_in_log(":CMD:Posting message failed.\n"), posting_calls().size());
  // Posts nothing to the worker, so it keeps its fixed answer even now.
  EXPECT_EQ(library.KrBoardResetAll(), 1u);
}

TEST(Krdll_Lifecycle, UnloadingEndsTheWorkerWithOrWithoutShutdown) {
  const std::size_t baseline = threads();
  {
    Krdll_Library library;
    EXPECT_EQ(threads(), baseline) << "loading runs no thread of the library's yet";
    Library_Folder folder;
    folder.start(library);
    EXPECT_EQ(threads(), baseline + 1) << "the first command starts the worker";
    // There is no waiting loop here, unlike after KrShutdown: unloading must not return before the
    // worker has ended, as the thread would otherwise run code that is no longer mapped.
    library.unload();
    EXPECT_FALSE(library_loaded());
    EXPECT_EQ(threads(), baseline);
    EXPECT_EQ(folder.count_in_log(":GEN:Shutdown complete\n"), 1u) << "boards were closed on the way out";
  }
  {
    Krdll_Library library;
    EXPECT_EQ(library.KrShutdown(), 1u);
  }
  EXPECT_EQ(threads(), baseline);
}

TEST(Krdll_Lifecycle, AProcessExitingWithTheLibraryLoadedEndsCleanly) {
  Library_Folder folder;
  const pid_t child = ::fork();
  if (child == 0) {
    // Neither shut down nor unloaded: the exit itself must end the worker
    // before the library's own objects go.
    auto* library = new Krdll_Library;
    folder.start(*library);
    // Exit code 3 marks a command that failed; a crash shows up as a signal instead.
    std::exit(library->KrEnableCallbacks(1) == 1 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  EXPECT_EQ(folder.count_in_log(":GEN:Shutdown complete\n"), 1u);
}

TEST(Krdll_Lifecycle, LoadingShuttingDownAndUnloadingAHundredTimesLeaksNothing) {
  Library_Folder folder;
  auto cycle = [&] {
    Krdll_Library library;
    folder.start(library);
    KrWord count = 1;
    char** names = nullptr;
    KrVersionNumber version{};
    // A failed ASSERT leaves only this lambda; the loops below go on with the next cycle.
    ASSERT_EQ(library.KrBoardEnum(&count, &names, &version), 1u) << "a fresh library each time";
    ASSERT_EQ(library.KrShutdown(), 1u);
  };
  for (int i = 0; i < 5; ++i)
    cycle(); // first loads settle the loader's own caches
  const std::size_t thread_count = threads();
  const std::size_t file_count = open_files();
  // Bytes currently allocated through malloc. The 64 KiB allowed at the end come to about 655
  // bytes for each of the 100 cycles.
  const std::size_t heap = mallinfo2().uordblks;
  for (int i = 0; i < 100; ++i)
    cycle();
  EXPECT_EQ(threads(), thread_count);
  EXPECT_EQ(open_files(), file_count);
  EXPECT_FALSE(library_loaded());
  // Settings, parser and worker of one load take far more than this; a leak
  // of any of them a hundred times over would show.
  EXPECT_LT(mallinfo2().uordblks, heap + 64 * 1024);
}

TEST(Krdll_Lifecycle, AnotherProcessHoldingTheInstanceLockHoldsUpTheWorkerUntilItDies) {
  // Set before the fork so that the child and the library look for the lock in the same folder.
  kr::test::use_private_lock_folder();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    kr::NamedMutex lock("kestrion5.dll.multiple_instance.mutex");
    const char answer = lock.tryLock() ? 'y' : 'n';
    (void)!::write(ready[1], &answer, 1);
    for (;;)
      ::pause(); // holds the lock until killed
  }
  char answer = 0;
  // Blocks until the child has reported its lock. Without this wait the library could take the
  // lock first and the command would not be held up.
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  Krdll_Library library;
  // Runs on a second thread because the call blocks until the child is killed. SIGKILL lets the
  // child run no cleanup, so the lock has to come free through the death of the process alone.
  auto call = std::async(std::launch::async, [&] { return library.KrEnableCallbacks(1); });
  EXPECT_EQ(call.wait_for(300ms), std::future_status::timeout) << "the command must wait for the other process";
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_EQ(call.get(), 1u) << "a process that dies releases the lock";
}

TEST(Krdll_Lifecycle, EachStartReadsTheSettingsAgain) {
  Krdll_Library library;
  Library_Folder folder;
  folder.start(library);
  EXPECT_EQ(folder.count_in_log(":UTILS:Image map load complete.\n"), 1u);
  ASSERT_EQ(library.KrDebugModuleModify(KR_DEBUG_MODULE_USB, 1), 1u);
  // The count rises from 1 to 2 because this one command loaded the settings again.
  EXPECT_EQ(folder.count_in_log(":UTILS:Image map load complete.\n"), 2u);

  std::filesystem::remove(folder.image_directory() + "/scripts/image_map.xml");
  std::filesystem::remove(folder.image_directory() + "/scripts/__sim.xml");
  // Must succeed with both files gone: missing settings are logged and the command carries on.
  ASSERT_EQ(library.KrDebugModuleModifyAll(1), 1u);
  const std::string log = folder.log();
  EXPECT_NE(log.find(":UTILS:Simulator settings not found.  Continuing.\n"), std::string::npos);
  EXPECT_NE(log.find(":UTILS:Image map file not found:" + folder.image_directory() + "/scripts/image_map.xml\n"),
            std::string::npos);
}

} // namespace
