// The engine driving real compiled scripts: creation texts, entry calls with
// their defaults and failures, and GUI changes reported by scripts.
#include "krdll/scripts/Script_Dll_Interface.h"
#include "krdll/scripts/Script_Engine.h"
#include "tests/support/DebugLogCapture.h"
#include "tests/support/ScriptTestImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the request handler and the scripts saw, in order.
std::vector<std::string> events;

} // namespace

// Scripts call this by name to leave a mark in events. Default visibility and C linkage let a
// shared library loaded at run time bind to this definition.
extern "C" __attribute__((visibility("default"))) void test_mark(const char* what) { events.push_back(what); }

namespace {

using kr::test::DebugLogCapture;
using kr::test::ScriptTestImage;

// Turns each change into a line such as "change 4/0 0:11 first": board, DUT, tab, control and
// caption. The caption is read only from a button, because Type decides which member of the
// definition is valid; a null or other definition gives "?". The text is copied at once, so the
// line does not depend on how long the definition lives.
Interface_Ret recording_handler(Request_Handler_Data, Request_Message* message, Request_Response*) {
  const Request_Payload_Propagate_Gui_Changed& change = message->data.propagate_gui_changed;
  const KrControlDefinition* definition = change.control_def;
  events.push_back("change " + std::to_string(change.handle_board) + "/" + std::to_string(change.handle_dut) + " " +
                   std::to_string(change.tab_index) + ":" + std::to_string(change.control_index) + " " +
                   (definition && definition->Type == KrButton ? definition->Button.Caption : "?"));
  return INTERFACE_RET_OK;
}

// A handle is not a slot: this board is set up first, so its objects are logged with index 0, and
// those of bare_board with index 1.
constexpr KrHandle board = 4;
// Both boards use DUT handle 0, so a DUT is identified only together with its board.
constexpr KrHandle dut = 0;
// Uses the same board script as the other board, but its DUT script leaves out the entries whose
// absence is tested.
constexpr KrHandle bare_board = 5;

// The engine, its two boards and their loaded scripts are shared by the whole suite, so scripts
// are not loaded again for each test. State left in the engine, such as GUI changes still waiting,
// carries over to the next test.
class Script_Engine_Test : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    image = new ScriptTestImage;
    Script_Engine& engine = Script_Engine::instance();
    image->start(engine);
    // Requests made by scripts end in recording_handler, which needs no data pointer because it
    // writes to the global events.
    engine.set_request_handler(nullptr, recording_handler);
    Cypress_Eeprom eeprom{};
    Dut_Eeprom dut_eeprom{};
    // The order of these calls fixes the slots that the log checks expect: full objects at index
    // 0, bare ones at index 1.
    ASSERT_EQ(engine.init_board(&eeprom, board, image->pattern("full", ".brd.cpp"), image->path("full.brd.cpp")), 0);
    ASSERT_EQ(engine.init_dut(&dut_eeprom, nullptr, board, dut, image->pattern("fulldut", ".dut.cpp"),
                              image->path("fulldut.dut.cpp")),
              0);
    ASSERT_EQ(engine.init_board(&eeprom, bare_board, image->pattern("full", ".brd.cpp"), image->path("full.brd.cpp")),
              0);
    ASSERT_EQ(engine.init_dut(&dut_eeprom, nullptr, bare_board, dut, image->pattern("bare", ".dut.cpp"),
                              image->path("bare.dut.cpp")),
              0);
  }
  static void TearDownTestSuite() {
    Script_Engine& engine = Script_Engine::instance();
    // Boards end while their scripts are still loaded, since that runs the destroy functions; the
    // image goes last.
    engine.end_board(board);
    engine.end_board(bare_board);
    engine.scratch_all();
    delete image;
  }
  // Drops the marks made by setup or by an earlier test, so each test compares events from empty.
  void SetUp() override { events.clear(); }

  // Matches a whole line, from the module prefix to the newline. A text that is only the beginning
  // of a longer line does not count, and trailing blanks matter.
  static bool logged(const DebugLogCapture& log, const std::string& line) {
    return log.text().find(":SCRIPT_EP:" + line + "\n") != std::string::npos;
  }

  static ScriptTestImage* image;
  // The same singleton that the suite setup started, bound again for each test object.
  Script_Engine& engine = Script_Engine::instance();
};

ScriptTestImage* Script_Engine_Test::image = nullptr;

TEST_F(Script_Engine_Test, MissingOptionalEntriesGiveTheirDefaults) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  // Starts as DAC, so ADC can only come from the default being written.
  Script_Device_Type type = SCRIPT_DEVICE_DAC;
  EXPECT_EQ(engine.get_type(bare_board, dut, &type), 0);
  EXPECT_EQ(type, SCRIPT_DEVICE_ADC);
  KrWord count = 9;
  // A pointer that is not null but is never followed, so the null expected below must have been
  // stored by the call.
  Kr_Gui_Tab* tabs = reinterpret_cast<Kr_Gui_Tab*>(&count);
  KrString title = nullptr;
  EXPECT_EQ(engine.gui_tab_enum(bare_board, dut, &count, &tabs, &title), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(tabs, nullptr);
  EXPECT_STREQ(title, "Registers");
  KrControlDefinition* controls = nullptr;
  // Set to 9 again, because the previous call left it at 0 and a call that wrote nothing would
  // pass.
  count = 9;
  EXPECT_EQ(engine.gui_control_enum(bare_board, dut, 0, &count, &controls), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(engine.execute_dut_initialization(bare_board, dut), 0);
  EXPECT_EQ(engine.execute_capture_actions(bare_board, dut, nullptr, SCRIPT_CAPTURE_STAGE_DATA), 0);
  EXPECT_EQ(engine.execute_post_capture_actions(bare_board, dut, nullptr, nullptr, 0, nullptr, 0), 0);
  Kr_Dac_Download_Configuration* dac = nullptr;
  count = 9;
  EXPECT_EQ(engine.get_dac_download_parameters(bare_board, dut, &count, &dac), 0);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(engine.dac_cmd_process(bare_board, dut, KR_DAC_CMD_START_SOURCING, nullptr), 0);
  EXPECT_EQ(engine.gui_control_change(bare_board, dut, 0, 0, nullptr), 0);
  // Needs only a board, so the DUT script plays no part in it.
  EXPECT_EQ(engine.poll_hook(bare_board), 0);

  // Each default is also logged. The commands name active_duts[1], the slot of the second board,
  // and the blank at the end of one "Skipping. " belongs to the text.
  for (const char* line :
       {"get_type: not defined: bare_get_type(active_duts[1])", "get_type: Assuming ADC.",
        "gui_tab_enum: not defined.  Returning 0 tabs.",
        "gui_tabs_title: not defined: bare_gui_tabs_title(active_duts[1])", "gui_tabs_title: Assuming \"Registers\".",
        "gui_tabs_title: Registers", "gui_control_enum: not defined. Returning 0 controls",
        "execute_dut_initialization: not defined.  Skipping. ", "execute_capture_actions: not defined.  Skipping.",
        "execute_post_capture_actions: not defined.  Skipping.",
        "get_dac_download_parameters: not defined.  Returning 0 configs.", "dac_cmd_process: not defined.  Skipping.",
        "gui_control_change: not defined.  No changes processed."})
    EXPECT_TRUE(logged(log, line)) << line << "\n" << log.text();
  // No script left a mark and no request reached the handler on any of these paths.
  EXPECT_TRUE(events.empty());
}

TEST_F(Script_Engine_Test, MissingRequiredEntryIsAFailureNotASuccess) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  KrWord value = 7;
  // Unlike the optional entries, register access has no default that could stand for success, so a
  // missing entry returns 2.
  EXPECT_EQ(engine.general_access_rd(bare_board, dut, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x10, 8, &value), 2);
  // The result is cleared even on failure, so the caller sees 0 and not its old 7.
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(engine.general_access_wr(bare_board, dut, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x10, 8, 1), 2);
  // Succeeds because the board runs the "full" script; only its DUT script lacks entries.
  EXPECT_EQ(engine.execute_board_initialization(bare_board), 0);
  EXPECT_TRUE(logged(log, "general_access_rd failed"));
  EXPECT_TRUE(logged(log, "general_access_wr failed"));
  // The entry looked up is the script's base name joined to the entry name, here bare and
  // general_access_rd.
  EXPECT_NE(log.text().find(":SCRIPT_EP:bare_general_access_rd is not defined\n"), std::string::npos) << log.text();
}

TEST_F(Script_Engine_Test, EntriesPassTheirResultsAndLogFailures) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  Script_Device_Type type = SCRIPT_DEVICE_ADC;
  EXPECT_EQ(engine.get_type(board, dut, &type), 0);
  EXPECT_EQ(type, SCRIPT_DEVICE_DAC);
  // The command shows the object passed as the argument, active_duts[0] for the first board's DUT.
  EXPECT_TRUE(logged(log, "get_type: cmd:fulldut_get_type(active_duts[0])"));
  EXPECT_TRUE(logged(log, "get_type: SCRIPT_DEVICE_DAC"));

  KrDouble frequency = 0;
  EXPECT_EQ(engine.get_clock_frequency(board, dut, &frequency), 0);
  // Compared exactly, as the double passes through its slot without conversion.
  EXPECT_EQ(frequency, 122.88e6);

  KrWord count = 0;
  Kr_Gui_Tab* tabs = nullptr;
  KrString title = nullptr;
  EXPECT_EQ(engine.gui_tab_enum(board, dut, &count, &tabs, &title), 0);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(tabs[1].caption, "Clock");
  // An empty title is treated like a missing one and replaced by the default.
  EXPECT_STREQ(title, "Registers") << "an empty title from the script";
  EXPECT_TRUE(logged(log, "gui_tab_enum:\ttab caption[1]:Clock"));

  KrControlDefinition* controls = nullptr;
  EXPECT_EQ(engine.gui_control_enum(board, dut, 1, &count, &controls), 0);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(controls[0].Type, KrCheckbox);
  // Tabs are numbered from 0, so 2 is past the two tabs that exist. The script's own error code
  // comes back unchanged, and the count and pointer left by the previous call are reset.
  EXPECT_EQ(engine.gui_control_enum(board, dut, 2, &count, &controls), INTERFACE_RET_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(controls, nullptr);
  EXPECT_TRUE(logged(log, "tab:2"));
  EXPECT_TRUE(logged(log, "gui_control_enum failed"));

  // 1 asks the capture code to skip its handshake: passed on, not a failure.
  EXPECT_EQ(engine.execute_capture_actions(board, dut, nullptr, SCRIPT_CAPTURE_STAGE_REQUEST_SEND_DATA), 1);
  EXPECT_FALSE(logged(log, "execute_capture_actions failed"));
  // 3 is also returned as it is, but unlike 1 it is logged as a failure.
  EXPECT_EQ(engine.execute_capture_actions(board, dut, nullptr, SCRIPT_CAPTURE_STAGE_DATA), 3);
  EXPECT_TRUE(logged(log, "execute_capture_actions failed"));

  KrWord raw[3] = {1, 2, 3};
  KrWord result[3] = {};
  EXPECT_EQ(engine.execute_post_capture_actions(board, dut, nullptr, raw, 3, result, 3), 0);
  // The results start at zero, so 6 shows that the script wrote into the caller's own buffer.
  EXPECT_EQ(result[2], 6u);

  // The read entry sets no value: the shared slot still holds the bus index.
  KrWord value = 0;
  // Bus 3 was stored as the first parameter word, which is also the word the result is read from.
  EXPECT_EQ(engine.general_access_rd(board, dut, KR_DEBUG_ACCESS_SPI, 3, 0x40, 8, 0x11, 8, &value), 0);
  EXPECT_EQ(value, 3u);
  // Here the entry exists and refuses the value itself, so its own code is returned, not the 2 of
  // a missing entry.
  EXPECT_EQ(engine.general_access_wr(board, dut, KR_DEBUG_ACCESS_SPI, 0, 0, 8, 0x11, 8, 0xBAD),
            INTERFACE_RET_ERROR_NOT_SUPPORTED);

  KrString version = nullptr;
  EXPECT_EQ(engine.version(board, dut, &version), 0);
  EXPECT_STREQ(version, "2.4.6.8");
  // The version entry is called without an object, unlike the other entries.
  EXPECT_TRUE(logged(log, "version: cmd:fulldut_version()"));

  EXPECT_EQ(engine.poll_hook(board), 0);
  EXPECT_EQ(engine.execute_board_initialization(board), 0);
  EXPECT_TRUE(logged(log, "execute_board_initialization: cmd:full_execute_board_initialization(active_boards[0])"));
}

TEST_F(Script_Engine_Test, UnknownHandlesCallNothingAndKeepTheDefaults) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  KrDouble frequency = 5;
  // The board exists but has no DUT 3; the calls below use a board that does not exist either.
  EXPECT_EQ(engine.get_clock_frequency(board, 3, &frequency), 2);
  // The result is set to its default before the handles are rejected, so the old 5 is gone.
  EXPECT_EQ(frequency, 0.0);
  EXPECT_EQ(engine.poll_hook(77), 2);
  EXPECT_EQ(engine.execute_board_initialization(77), 2);
  // Not null and never read as a string; it only shows that the call stores null.
  KrString version = reinterpret_cast<KrString>(&frequency);
  EXPECT_EQ(engine.version(77, 0, &version), 2);
  EXPECT_EQ(version, nullptr);
  EXPECT_TRUE(logged(log, "DUT not valid"));
  // Two spellings are logged, and the case-sensitive search needs both.
  EXPECT_TRUE(logged(log, "Board not valid"));
  EXPECT_TRUE(logged(log, "board not valid"));
  // No command text was formed, so no script function was reached through a stale or wrong slot.
  EXPECT_EQ(log.text().find(": cmd:"), std::string::npos);
  EXPECT_EQ(engine.end_board(77), 2);
  EXPECT_EQ(engine.end_dut(board, 3), 2);
  EXPECT_TRUE(logged(log, "end_board failed"));
  EXPECT_TRUE(logged(log, "Could not close DUT"));
}

TEST_F(Script_Engine_Test, GuiChangesDuringAnEntryFollowItInOrderFromCopies) {
  KrControlDefinition definition{};
  definition.Type = KrCheckbox;
  // The script reports two changes, for controls 10 + 1 and 10 + 2. They are held back while the
  // entry runs, so "entry end" comes first, and then delivered in the order reported.
  EXPECT_EQ(engine.gui_control_change(board, dut, 0, 10, &definition), 0);
  // The script's records were locals of its calls; the copies still read right.
  EXPECT_EQ(events, (std::vector<std::string>{"entry end", "change 4/0 0:11 first", "change 4/0 0:12 second"}));
}

TEST_F(Script_Engine_Test, GuiChangesOfAFailingEntryWaitForTheNextFlush) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  // Control 99 makes the entry fail after it has reported controls 100 and 101. The failure skips
  // the delivery but keeps both changes queued.
  EXPECT_EQ(engine.gui_control_change(board, dut, 0, 99, nullptr), 2);
  EXPECT_TRUE(logged(log, "gui_control_change failed"));
  EXPECT_EQ(events, std::vector<std::string>{"entry end"});

  // A change reported outside a control-change entry goes at once, after the
  // ones still waiting.
  EXPECT_EQ(engine.execute_dut_initialization(board, dut), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"entry end", "change 4/0 0:100 first", "change 4/0 0:101 second",
                                              "change 4/0 0:7 boot"}));
  EXPECT_TRUE(logged(log, "GUI control changed: tab:0 control:7"));
}

TEST_F(Script_Engine_Test, ErrorTextIsLoggedLineByLine) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  // Text is gathered until a line end, and \r and \n each count as one. "line1" is logged, then an
  // empty line for the \n, while "li" waits for the next call to become "line2".
  script_error_message_callback("line1\r\nli");
  script_error_message_callback("ne2\n");
  const std::string text = log.text();
  const std::size_t first = text.find(":SCRIPT_EP:line1\n");
  ASSERT_NE(first, std::string::npos) << text;
  // Both searches start at the first line, so earlier log output cannot match.
  const std::size_t empty = text.find(":SCRIPT_EP:\n", first);
  const std::size_t second = text.find(":SCRIPT_EP:line2\n", first);
  EXPECT_NE(empty, std::string::npos);
  EXPECT_LT(empty, second);
  EXPECT_NE(second, std::string::npos);
}

TEST_F(Script_Engine_Test, NullObjectIsDestroyedAndItsSlotFreed) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  Cypress_Eeprom eeprom{};
  // The create function of this script gives a null object. The engine still calls the destroy
  // function with that slot before it refuses the board.
  EXPECT_EQ(engine.init_board(&eeprom, 41, image->pattern("null", ".brd.cpp"), image->path("null.brd.cpp")), 2);
  EXPECT_TRUE(logged(log, "init_board failed: object not created"));
  // The text stops at the bracket, as the slot number depends on how many boards came before.
  EXPECT_NE(log.text().find(":SCRIPT_EP:destroy: cmd:null_destroy(active_boards["), std::string::npos);
  EXPECT_THROW(engine.find_board(41), std::out_of_range);
}

TEST_F(Script_Engine_Test, ScriptsThatCannotRunTakeNoSlot) {
  struct Case {
    const char* pattern_name;
    const char* file;
    const char* logged;
    // True where the name itself is refused, so that no attempt to load the script is logged.
    bool refused_before_loading;
  };
  // The "bad-name" case is paired with a script file that loads well elsewhere, so its refusal can
  // only come from the name.
  const Case cases[] = {
      {"broken", "broken.brd.cpp", "undeclared_helper", false},
      {"misspelt", "misspelt.brd.cpp", "script_set_return_tipe", false},
      // Base names come from EEPROM texts through the image map and end up
      // in evaluated texts: anything but a C identifier is refused first.
      {"x);system(", "x);system(.brd.cpp", "load_script: basename is not a C identifier, script refused:x);system(",
       true},
      {"bad-name", "full.brd.cpp", "load_script: basename is not a C identifier, script refused:bad-name", true},
      {"missing", "missing.brd.cpp", "missing.brd.cpp: script file not found", false},
  };
  Cypress_Eeprom eeprom{};
  for (const Case& c : cases) {
    // A capture for each case keeps the log of one script from satisfying the checks of the next.
    DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
    EXPECT_EQ(engine.init_board(&eeprom, 50, image->pattern(c.pattern_name, ".brd.cpp"), image->path(c.file)), 2)
        << c.file;
    EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.file << "\n" << log.text();
    EXPECT_TRUE(logged(log, "init_board failed: script not loaded")) << c.file;
    EXPECT_EQ(log.text().find("init_board: cmd:"), std::string::npos) << c.file;
    // Handle 50 serves all cases because none of them may leave a board behind.
    EXPECT_THROW(engine.find_board(50), std::out_of_range) << c.file;
    // Both sides must agree: the line is absent when the name was refused and present when loading
    // was tried and failed.
    EXPECT_EQ(log.text().find("load_script: script not loaded:") == std::string::npos, c.refused_before_loading)
        << c.file;
  }
}

TEST_F(Script_Engine_Test, StartLogsTheCompilerCommandAndTheTraceSwitch) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT_EP);
  // A separate engine, so that starting it twice does not disturb the shared one and its boards.
  Script_Engine other;
  image->start(other);
  const std::string command = "CINT init params:c++ -std=c++20 -O2 -fPIC -shared -fno-gnu-unique -pipe -I";
  const std::size_t start = log.text().find(":SCRIPT_EP:" + command);
  ASSERT_NE(start, std::string::npos) << log.text();
  // Cuts out the single log line, so the include paths below cannot match in another one.
  const std::string line = log.text().substr(start, log.text().find('\n', start) - start);
  // The logged paths are canonical, so the test must resolve links and relative parts in the same
  // way.
  const std::string scripts = std::filesystem::canonical(image->scripts()).string();
  // The script include folder is searched before the script folder itself, and further include
  // folders follow.
  EXPECT_NE(line.find(" -I" + scripts + "/include -I" + scripts + " -I"), std::string::npos) << line;
  EXPECT_TRUE(logged(log, "__log.txt not found:  Logs not enabled"));

  // An empty file is enough, as its presence alone changes the message. The temporary stream
  // closes at the end of this statement, before the engine starts.
  std::ofstream(image->scripts() + "/__log.txt") << "";
  image->start(other);
  // Removed before the check, so that a failing expectation cannot leave the file for a later
  // start.
  std::filesystem::remove(image->scripts() + "/__log.txt");
  EXPECT_TRUE(logged(log, "__log.txt found:  script tracing is not available for compiled scripts"));
}

} // namespace
