/*
 * Checks how commands and host callbacks run around the worker thread of Dll_Context. A posted
 * command executes on the worker, its result comes back from post(), and library calls made from
 * inside it run directly instead of being queued. The tests follow thread ids, return codes and
 * log lines through this path, including commands that throw. Further tests cover when the event,
 * data and GUI callbacks are called and how their answers count, and how reported numbers become
 * command codes.
 */
#include "krdll/boards/context/Dll_Command.h"
#include "krdll/boards/context/Dll_Context.h"
#include "krdll/api/krdll_api.h"
#include "tests/krdll/boards/Private_Lock_Folder.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>
#include <muParser.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using kr::test::DebugLogCapture;

// A command that runs whatever the test gives it on the worker.
class Test_Command : public Dll_Command {
public:
  // The work receives the command itself, so that it can set the result. It often captures locals
  // of the test by reference, which holds because post() returns only after the work has run.
  explicit Test_Command(std::function<void(Test_Command&)> work) : work_(std::move(work)) {}
  void execute() override {
    // Recorded before the work runs, so it is set even when the work throws.
    thread = std::this_thread::get_id();
    work_(*this);
  }
  std::thread::id thread;

private:
  std::function<void(Test_Command&)> work_;
};

// The frame's worker runs in this process for each test; the exports are
// called directly, as the library's own code sees them.
class Dll_Context_Test : public testing::Test {
protected:
  void SetUp() override {
    // The lock folder has to be in place before the context attaches. Logging is then switched on
    // for all modules, since the tests also look for lines from the command modules.
    kr::test::use_private_lock_folder();
    Dll_Context::instance().attach();
    Debug_Log::instance().set_all(true);
  }
  void TearDown() override {
    // Callbacks and the enable switch belong to the singleton and would carry over to the next
    // test, so they are reset while the worker is still there to serve the calls.
    KrBoardConfigureDllEventCallback(nullptr);
    KrBoardConfigureGuiChangeCallback(nullptr);
    KrBoardInstallDllDataCallback(nullptr);
    KrEnableCallbacks(1);
    Dll_Context::instance().detach();
  }
  Dll_Context& context() { return Dll_Context::instance(); }

  DebugLogCapture capture_{KR_DEBUG_MODULE_INTERNAL};
};

// Filled by the callback and read by the test after post(). The value 9 is neither 0 nor 1, so a
// call that never happened cannot pass for an answer.
struct Nested {
  std::thread::id thread;
  KrBool read_error = 9;
  std::string error_text;
  KrBool enable = 9;
  KrBool enumerate = 9;
  KrWord count = 9;
};
// Global because the event callback receives no pointer of the caller's own.
Nested nested;

// Runs on the worker in the middle of a command. If these calls were queued, the worker would wait
// for itself and never finish.
KrBool calls_the_library_again(Kr_Dll_Event_Param*) {
  nested.thread = std::this_thread::get_id();
  char* text = nullptr;
  // No board has handle 5, so the call returns 0 but still supplies a text that explains why.
  nested.read_error = KrBoardReadLastError(5, &text);
  nested.error_text = text ? text : "";
  nested.enable = KrEnableCallbacks(1);
  char** names = nullptr;
  KrVersionNumber version{};
  nested.enumerate = KrBoardEnum(&nested.count, &names, &version);
  return 1;
}

TEST_F(Dll_Context_Test, ACallbackCallingTheLibraryRunsEachCallAtOnceOnTheWorker) {
  ASSERT_EQ(KrBoardConfigureDllEventCallback(calls_the_library_again), 1u);
  Kr_Dll_Event_Param event{};
  event.id = KR_DLL_EVENT_HW_CHANGE;
  Test_Command command([&](Test_Command& self) {
    KrBool reply = 0;
    context().invoke_event_callback(&event, &reply);
    self.set_result(true);
  });
  EXPECT_EQ(command.post(), DLL_COMMAND_RET_OK);

  EXPECT_NE(command.thread, std::this_thread::get_id()) << "commands run on the worker";
  EXPECT_EQ(nested.thread, command.thread) << "callbacks run on the worker";
  EXPECT_EQ(nested.read_error, 0u);
  EXPECT_EQ(nested.error_text, "Cannot retrieve error from invalid board handle");
  EXPECT_EQ(nested.enable, 1u);
  EXPECT_EQ(nested.enumerate, 1u);
  EXPECT_EQ(nested.count, 0u);
  // The log line confirms that the nested calls took the direct path.
  EXPECT_EQ(capture_.text().find(":CMD_API:Synchronization bypassed.\n") != std::string::npos, true);
}

TEST_F(Dll_Context_Test, AnythingACommandThrowsEndsItAsAFailure) {
  // One standard exception, one muParser error, which does not derive from std::exception, and one
  // plain int: a handler for std::exception alone would miss the last two.
  const std::function<void()> throwers[] = {
      [] { throw std::runtime_error("broken"); },
      [] { throw mu::ParserError("formula error"); },
      [] { throw 42; },
  };
  for (const auto& thrower : throwers) {
    Test_Command command([&](Test_Command&) { thrower(); });
    EXPECT_EQ(command.post(), DLL_COMMAND_RET_ERROR_EXCEPTION);
    EXPECT_EQ(KrEnableCallbacks(1), 1u) << "the worker goes on";
  }
  // The same on the worker's direct path, inside another command.
  std::int32_t inner_code = -1;
  Test_Command outer([&](Test_Command& self) {
    Test_Command inner([](Test_Command&) { throw std::runtime_error("nested"); });
    // The inner command fails on its own: its code reports the exception, while the outer command
    // carries on and still ends well.
    inner_code = inner.post();
    self.set_result(true);
  });
  EXPECT_EQ(outer.post(), DLL_COMMAND_RET_OK);
  EXPECT_EQ(inner_code, DLL_COMMAND_RET_ERROR_EXCEPTION);
  const std::string log = capture_.text();
  EXPECT_NE(log.find(":CMD:Exception caught\n"), std::string::npos);
  EXPECT_NE(log.find(":CMD:broken\n"), std::string::npos);
}

KrBool event_count_calls(Kr_Dll_Event_Param*) { return 1; }
KrBool data_count_calls(Kr_Dll_Data_Param*) { return 1; }

TEST_F(Dll_Context_Test, EventAndDataCallbacksAnswerOnlyWhenOnAndInstalled) {
  // The reply starts at 7. A message box event overwrites it with the callback's answer, while a
  // hardware change event calls the callback but leaves the reply alone. A suppressed callback
  // leaves it too, and the invocation itself succeeds in each case.
  struct Event_Case {
    bool installed;
    bool enabled;
    Kr_Dll_Event_Id id;
    KrBool reply_after;
    const char* line;
  };
  const Event_Case cases[] = {
      {true, true, KR_DLL_EVENT_MESSAGE_BOX, 1, ":INTERNAL:Calling event callback\n"},
      {true, true, KR_DLL_EVENT_HW_CHANGE, 7, ":INTERNAL:Calling event callback\n"},
      {true, false, KR_DLL_EVENT_MESSAGE_BOX, 7, ":INTERNAL:Event callback suppressed\n"},
      {false, true, KR_DLL_EVENT_MESSAGE_BOX, 7, ":INTERNAL:Event callback suppressed\n"},
  };
  for (const Event_Case& c : cases) {
    KrBoardConfigureDllEventCallback(c.installed ? event_count_calls : nullptr);
    KrEnableCallbacks(c.enabled);
    DebugLogCapture capture(KR_DEBUG_MODULE_INTERNAL);
    Kr_Dll_Event_Param event{};
    event.id = c.id;
    event.param.message_box.id = KR_MESSAGE_BOX_CONFIRMATION;
    KrBool reply = 7;
    EXPECT_TRUE(context().invoke_event_callback(&event, &reply));
    SCOPED_TRACE(testing::Message() << "installed " << c.installed << " enabled " << c.enabled << " id " << c.id);
    EXPECT_EQ(reply, c.reply_after);
    EXPECT_NE(capture.text().find(c.line), std::string::npos);
  }

  for (bool enabled : {true, false}) {
    KrBoardInstallDllDataCallback(data_count_calls);
    KrEnableCallbacks(enabled);
    DebugLogCapture capture(KR_DEBUG_MODULE_INTERNAL);
    Kr_Dll_Data_Param data{};
    KrBool called = 7;
    EXPECT_TRUE(context().invoke_data_callback(&data, &called));
    // Unlike an event, a data callback that is called reports its answer without regard to a kind.
    EXPECT_EQ(called, enabled ? 1u : 7u);
    EXPECT_NE(capture.text().find(enabled ? ":INTERNAL:Calling data return callback \n"
                                          : ":INTERNAL:Data callback suppressed\n"),
              std::string::npos);
  }
}

// Set by the test before each call, so that one callback can give different answers.
KrBool gui_answer = 1;
KrBool gui_callback(KrHandle, KrHandle, KrWord, KrWord, KrControlDefinition*) { return gui_answer; }

TEST_F(Dll_Context_Test, TheGuiCallbackSucceedsOnlyWhenItAnswersOne) {
  KrControlDefinition definition{};
  {
    // Each step opens its own capture, so it sees only the lines of its own call.
    DebugLogCapture capture(KR_DEBUG_MODULE_INTERNAL);
    EXPECT_TRUE(context().invoke_gui_change_callback(0, 0, 1, 2, &definition));
    EXPECT_EQ(capture.text(), "") << "no callback installed: nothing to tell";
  }
  KrBoardConfigureGuiChangeCallback(gui_callback);
  KrEnableCallbacks(0);
  {
    DebugLogCapture capture(KR_DEBUG_MODULE_INTERNAL);
    // A callback that is switched off counts as success, as a missing one does, but it leaves a
    // trace in the log.
    EXPECT_TRUE(context().invoke_gui_change_callback(0, 0, 1, 2, &definition));
    EXPECT_NE(capture.text().find(":INTERNAL:GUI Change\n"), std::string::npos);
    EXPECT_NE(capture.text().find(":INTERNAL:GUI CB suppressed\n"), std::string::npos);
  }
  KrEnableCallbacks(1);
  // Success means exactly 1, not merely nonzero: 2 and 0xFFFFFFFF fail just as 0 does.
  const std::pair<KrBool, bool> answers[] = {{1, true}, {0, false}, {2, false}, {0xFFFFFFFF, false}};
  for (const auto& [answer, success] : answers) {
    gui_answer = answer;
    DebugLogCapture capture(KR_DEBUG_MODULE_INTERNAL);
    EXPECT_EQ(context().invoke_gui_change_callback(0, 0, 1, 2, &definition), success) << "answer " << answer;
    EXPECT_NE(capture.text().find(":INTERNAL:GUI CB elapsed time:"), std::string::npos);
  }
}

TEST(Dll_Command, ResultSettersMapCodesAsTheHostSeesThem) {
  // The same reported number can mean different things to the two setters: 2 is an invalid EEPROM
  // image for set_code but an unsupported file name for set_open_result. 3 and 4 have codes of
  // their own only in set_code, and numbers outside the table's known range, such as -1, become
  // the general error.
  struct Code_Case {
    std::int32_t reported;
    std::int32_t code;
    std::int32_t open_code;
  };
  const Code_Case cases[] = {
      {0, DLL_COMMAND_RET_OK, DLL_COMMAND_RET_OK},
      {1, DLL_COMMAND_RET_ERROR, DLL_COMMAND_RET_ERROR},
      {2, DLL_COMMAND_RET_ERROR_EEPROM_IMAGE_INVALID, DLL_COMMAND_RET_ERROR_USER_FILENAME_NOT_SUPPORTED},
      {3, DLL_COMMAND_RET_ERROR_DUT_CLOCK_FREQ_INVALID, DLL_COMMAND_RET_ERROR},
      {4, DLL_COMMAND_RET_ERROR_FPGA_DOES_NOT_EXIST, DLL_COMMAND_RET_ERROR},
      {5, DLL_COMMAND_RET_ERROR, DLL_COMMAND_RET_ERROR},
      {6, DLL_COMMAND_RET_ERROR, DLL_COMMAND_RET_ERROR},
      {-1, DLL_COMMAND_RET_ERROR, DLL_COMMAND_RET_ERROR},
  };
  for (const Code_Case& c : cases) {
    // The command is never posted, so this test needs neither the fixture nor a running worker.
    Test_Command command([](Test_Command&) {});
    command.set_code(c.reported);
    EXPECT_EQ(command.code(), c.code) << c.reported;
    command.set_open_result(c.reported);
    EXPECT_EQ(command.code(), c.open_code) << c.reported;
  }
  EXPECT_STREQ(dll_command_ret_name(DLL_COMMAND_RET_ERROR_EXCEPTION), "DLL_COMMAND_RET_ERROR_EXCEPTION");
  // A code without a name of its own gets the name of the end marker.
  EXPECT_STREQ(dll_command_ret_name(99), "DLL_COMMAND_RET_MAX");
}

} // namespace
