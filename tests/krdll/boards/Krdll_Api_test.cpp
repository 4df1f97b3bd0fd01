/*
 * Calls the built library through its exported functions and checks what a host program sees at
 * that boundary: the exported names, fixed results, the version, and the answers to unknown
 * handles and bad arguments. Every test loads its own Krdll_Library. Where images or the log
 * matter, a Library_Folder supplies a private copy of the images, and its start() switches logging
 * on so that the test can search the log file. An export returns 1 for success and 0 for failure,
 * and KrBoardEnum doubles as the probe that the library still takes commands after a refusal.
 */
#include "tests/krdll/boards/Krdll_Library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using kr::test::Krdll_Library;
using kr::test::Library_Folder;

// The second half looks up mangled C++ names, for example _ZN9Debug_Log8instanceEv for
// Debug_Log::instance(). Finding one would mean that the library exposes C++ internals next to its
// plain C functions.
TEST(Krdll_Api, ExportsEveryFunctionByPlainNameAndNothingElse) {
  Krdll_Library library;
// A macro, because KR_API_FUNCTIONS applies it to each listed export and #name then puts the
// export into the failure message. The Krdll_Library constructor stores whatever dlsym returns
// without checking it, so a missing export shows up here as a null pointer.
#define KR_EXPECT_BOUND(name) EXPECT_NE(reinterpret_cast<void*>(library.name), nullptr) << #name;
  KR_API_FUNCTIONS(KR_EXPECT_BOUND)
#undef KR_EXPECT_BOUND
  for (const char* internal : {"_ZN9Debug_Log8instanceEv", "_ZN11Dll_Context8instanceEv",
                               "_ZN13Board_Manager8instanceEv", "_ZN2kr11WorkerQueue4postESt8functionIFvvEE"})
    EXPECT_EQ(::dlsym(library.handle(), internal), nullptr) << internal << " must stay hidden";
}

TEST(Krdll_Api, ExportsThatPostNothingKeepTheirFixedResults) {
  Krdll_Library library;
  // Runs before the first command, while the library is started and after shutdown. Equal answers
  // in all three states show that these exports do not depend on the worker. KrSetSimulatorScript
  // is the one whose fixed answer is 0.
  auto fixed = [&] {
    EXPECT_EQ(library.KrBoardResetAll(), 1u);
    EXPECT_EQ(library.KrBoardMessageBoxResponse(7), 1u);
    EXPECT_EQ(library.KrBoardCaptureSelect(1, 2, 3), 1u);
    EXPECT_EQ(library.KrSetSimulatorScript(1), 0u);
  };
  fixed();
  Library_Folder folder;
  folder.start(library);
  fixed();
  EXPECT_EQ(library.KrShutdown(), 1u);
  fixed();
}

TEST(Krdll_Api, EnumerationWithoutBoardsCountsNoneAndGivesTheLibraryVersion) {
  Krdll_Library library;
  // Starts at 99 so that a count of 0 proves the call wrote it.
  KrWord count = 99;
  char** names = nullptr;
  KrVersionNumber version{};
  // Works although no image directory has been set yet: finding no boards is a success with a
  // count of 0, and the version is filled in all the same.
  EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u) << "before the start";
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(version.Major, 2u);
  EXPECT_EQ(version.Minor, 0u);
  EXPECT_EQ(version.Release, 0u);
  EXPECT_EQ(version.Build, 5u);

  // The folder holds a copy of the images, so deleting a file from it leaves the shipped directory
  // alone. The file has to go before start(), which makes the library read the directory.
  Library_Folder folder;
  // Without simulator settings no simulated board is offered either.
  std::filesystem::remove(folder.image_directory() + "/scripts/__sim.xml");
  folder.start(library);
  count = 99;
  EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u);
  EXPECT_EQ(count, 0u);
  EXPECT_NE(folder.log().find(":GEN:Dll version:2.0.0.5\n"), std::string::npos);
}

// Every export that names a board, called with a handle no board has.
std::vector<std::pair<const char*, std::function<KrBool(Krdll_Library&, KrHandle)>>> board_calls() {
  // The lambdas below run after this function has returned, and they capture nothing. Static
  // storage keeps the arguments alive and lets the lambdas name them without a capture.
  static KrWord word;
  static KrByte bytes[256];
  static char* text;
  static char** list;
  static std::int32_t status;
  static KrVersionNumber version;
  static KrDUTInfo info;
  static Kr_Dut_Eeprom_Type type;
  static Kr_Capture_Request request;
  static std::uint32_t samples[16];
  static KrDouble frequency;
  static Kr_Gui_Tab* tabs;
  static KrControlDefinition* definitions;
  static KrControlDefinition definition;
  static Kr_Dac_Cmd_Data dac;
  static char name[] = "x";
  using L = Krdll_Library;
  // Each entry fixes all arguments except library and handle, so the test can run exports with
  // different signatures in one loop. Output pointers lead to real storage, so that a failure
  // comes from the handle and not from a missing argument. A new export that takes a board handle
  // needs an entry here to be covered.
  return {
      {"KrBoardOpen", [](L& l, KrHandle b) { return l.KrBoardOpen(b, nullptr, &status, &version); }},
      {"KrBoardDUTEnum", [](L& l, KrHandle b) { return l.KrBoardDUTEnum(b, &word, &list); }},
      {"KrBoardClose", [](L& l, KrHandle b) { return l.KrBoardClose(b); }},
      {"KrBoardReset", [](L& l, KrHandle b) { return l.KrBoardReset(b); }},
      {"KrBoardCheckFirmwareActive", [](L& l, KrHandle b) { return l.KrBoardCheckFirmwareActive(b); }},
      {"KrBoardReadLastError", [](L& l, KrHandle b) { return l.KrBoardReadLastError(b, &text); }},
      {"KrBoardLoadFPGA", [](L& l, KrHandle b) { return l.KrBoardLoadFPGA(b, 0, nullptr, &version); }},
      {"KrBoardReadDUTInfo", [](L& l, KrHandle b) { return l.KrBoardReadDUTInfo(b, 0, &info, &version); }},
      {"KrGetScriptVerions", [](L& l, KrHandle b) { return l.KrGetScriptVerions(b, 0, &version, &version); }},
      {"KrGetDutEepromType", [](L& l, KrHandle b) { return l.KrGetDutEepromType(b, 0, &type); }},
      {"KrGetSupportedDuts", [](L& l, KrHandle b) { return l.KrGetSupportedDuts(b, &text, &text); }},
      {"KrSetDut", [](L& l, KrHandle b) { return l.KrSetDut(b, 0, name); }},
      {"KrBoardWriteCaptureStart", [](L& l, KrHandle b) { return l.KrBoardWriteCaptureStart(b, 0, &request); }},
      {"KrBoardReadCaptureData", [](L& l, KrHandle b) { return l.KrBoardReadCaptureData(b, 0, samples, 16, &word); }},
      {"KrBoardWriteCaptureEnd", [](L& l, KrHandle b) { return l.KrBoardWriteCaptureEnd(b, 0); }},
      {"KrGetSamplingFrequency", [](L& l, KrHandle b) { return l.KrGetSamplingFrequency(b, 0, 0, &frequency); }},
      {"KrBoardCurrentCaptureConfig", [](L& l, KrHandle b) { return l.KrBoardCurrentCaptureConfig(b, 0, &request); }},
      {"KrBoardReadCypressEEPROM", [](L& l, KrHandle b) { return l.KrBoardReadCypressEEPROM(b, 0, bytes, 256); }},
      {"KrBoardWriteCypressEEPROM", [](L& l, KrHandle b) { return l.KrBoardWriteCypressEEPROM(b, 0, bytes, 256); }},
      {"KrBoardReadDUTEEPROM", [](L& l, KrHandle b) { return l.KrBoardReadDUTEEPROM(b, 0, bytes, 256); }},
      {"KrBoardWriteDUTEEPROM", [](L& l, KrHandle b) { return l.KrBoardWriteDUTEEPROM(b, 0, bytes, 256); }},
      {"KrBoardLoadDUTEEPPROMImage", [](L& l, KrHandle b) { return l.KrBoardLoadDUTEEPPROMImage(b, 0, name); }},
      {"KrBoardReadI2CDEVICE", [](L& l, KrHandle b) { return l.KrBoardReadI2CDEVICE(b, 0x50, 0, bytes, 8, 8); }},
      {"KrBoardWriteI2CDEVICE", [](L& l, KrHandle b) { return l.KrBoardWriteI2CDEVICE(b, 0x50, 0, bytes, 8, 8, 8); }},
      {"KrBoardRegisterTabEnum", [](L& l, KrHandle b) { return l.KrBoardRegisterTabEnum(b, 0, &text, &word, &tabs); }},
      {"KrBoardRegisterControlEnum",
       [](L& l, KrHandle b) { return l.KrBoardRegisterControlEnum(b, 0, 0, &word, &definitions); }},
      {"KrBoardRegisterControlChange",
       [](L& l, KrHandle b) { return l.KrBoardRegisterControlChange(b, 0, 0, 0, &definition); }},
      {"KrHardwareRead", [](L& l, KrHandle b) { return l.KrHardwareRead(b, 0, KR_DEBUG_ACCESS_SPI, 1, &word); }},
      {"KrDebugAccessRead", [](L& l, KrHandle b) { return l.KrDebugAccessRead(b, 0, KR_DEBUG_ACCESS_SPI, 1, &word); }},
      {"KrHardwareWrite", [](L& l, KrHandle b) { return l.KrHardwareWrite(b, 0, KR_DEBUG_ACCESS_SPI, 1, 2); }},
      {"KrDebugAccessWrite", [](L& l, KrHandle b) { return l.KrDebugAccessWrite(b, 0, KR_DEBUG_ACCESS_SPI, 1, 2); }},
      {"KrNewHardwareRead",
       [](L& l, KrHandle b) { return l.KrNewHardwareRead(b, 0, KR_DEBUG_ACCESS_I2C, 0x40, 8, 1, 8, &word); }},
      {"KrNewHardwareWrite",
       [](L& l, KrHandle b) { return l.KrNewHardwareWrite(b, 0, KR_DEBUG_ACCESS_I2C, 0x40, 8, 1, 8, 2); }},
      {"KrNewestHardwareRead",
       [](L& l, KrHandle b) { return l.KrNewestHardwareRead(b, 0, KR_DEBUG_ACCESS_I2C, 1, 0x40, 8, 1, 8, &word); }},
      {"KrNewestHardwareWrite",
       [](L& l, KrHandle b) { return l.KrNewestHardwareWrite(b, 0, KR_DEBUG_ACCESS_I2C, 1, 0x40, 8, 1, 8, 2); }},
      {"KrBoardBulkRead", [](L& l, KrHandle b) { return l.KrBoardBulkRead(b, 0, bytes, 4); }},
      {"KrBoardBulkWrite", [](L& l, KrHandle b) { return l.KrBoardBulkWrite(b, 1, bytes, 4); }},
      {"KrBoardExecuteCommandSequence",
       [](L& l, KrHandle b) { return l.KrBoardExecuteCommandSequence(b, 0, bytes, 8, bytes + 64, 4); }},
      {"KrDacExecCommand", [](L& l, KrHandle b) { return l.KrDacExecCommand(b, 0, KR_DAC_CMD_START_SOURCING, &dac); }},
  };
}

TEST(Krdll_Api, AnUnknownHandleFailsAndTheNextCommandStillRuns) {
  Krdll_Library library;
  Library_Folder folder;
  folder.start(library);
  // Nothing has been opened, so handle 7 belongs to no board. The enumeration after each failed
  // call shows that the failure ended just that command and left the worker able to run the next
  // one.
  for (const auto& [name, call] : board_calls()) {
    EXPECT_EQ(call(library, 7), 0u) << name;
    KrWord count = 99;
    char** names = nullptr;
    KrVersionNumber version{};
    EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u) << "after " << name;
  }
  // Shows that an unknown handle ends in an exception which the library catches and logs, so the
  // caller sees a 0 and not a crash.
  EXPECT_NE(folder.log().find(":CMD:Exception caught\n"), std::string::npos);

  char* text = nullptr;
  // The call fails and still sets the text: without a board there is no stored error to return, so
  // the caller gets a fixed message in its place.
  EXPECT_EQ(library.KrBoardReadLastError(7, &text), 0u);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Cannot retrieve error from invalid board handle");
}

TEST(Krdll_Api, BadArgumentsAreRefusedWithoutTouchingAnything) {
  Krdll_Library library;
  Library_Folder folder;
  folder.start(library);
  KrWord count = 0;
  char** names = nullptr;
  KrVersionNumber version{};
  std::int32_t status = 0;
  // The casts build module numbers outside the accepted range. They are logged as unsigned values,
  // so -1 appears as 4294967295, which is 2^32 - 1.
  EXPECT_EQ(library.KrDebugModuleModify(static_cast<Kr_Debug_Module>(21), 1), 0u);
  EXPECT_EQ(library.KrDebugModuleModify(static_cast<Kr_Debug_Module>(-1), 1), 0u);
  EXPECT_EQ(library.KrDebugModuleModify(static_cast<Kr_Debug_Module>(0x7FFFFFFF), 0), 0u);
  EXPECT_EQ(library.KrDebugModuleSetOutputFilename(nullptr), 0u);
  EXPECT_EQ(library.KrChangeImageDirectory(nullptr), 0u);
  // From here one pointer is null per call where the export takes several outputs, so each null
  // check is exercised by itself. The same goes for the two KrBoardOpen calls, which leave out
  // status and version in turn.
  EXPECT_EQ(library.KrBoardEnum(nullptr, &names, &version), 0u);
  EXPECT_EQ(library.KrBoardEnum(&count, nullptr, &version), 0u);
  EXPECT_EQ(library.KrBoardEnum(&count, &names, nullptr), 0u);
  EXPECT_EQ(library.KrBoardOpen(0, nullptr, nullptr, &version), 0u);
  EXPECT_EQ(library.KrBoardDUTEnum(0, nullptr, &names), 0u);
  EXPECT_EQ(library.KrBoardReadLastError(0, nullptr), 0u);
  EXPECT_EQ(library.KrBoardOpen(0, nullptr, &status, nullptr), 0u);

  const std::string log = folder.log();
  EXPECT_NE(log.find(":CMD:Invalid debug module:21\n"), std::string::npos);
  EXPECT_NE(log.find(":CMD:Invalid debug module:4294967295\n"), std::string::npos);
  EXPECT_NE(log.find(":CMD:Invalid argument: log file name missing\n"), std::string::npos);
  EXPECT_NE(log.find(":CMD:Invalid argument: image directory missing\n"), std::string::npos);
  // A caught exception would also return 0 to the caller. Its absence from the log shows that the
  // arguments were checked before anything used them.
  EXPECT_EQ(log.find("Exception caught"), std::string::npos) << "refused, not crashed into";
  EXPECT_EQ(library.KrBoardEnum(&count, &names, &version), 1u) << "the library goes on";
}

TEST(Krdll_Api, TheLogFileReceivesEachCommandOnceSwitchedOn) {
  Krdll_Library library;
  Library_Folder folder;
  std::string log = folder.log_file();
  // Sets up the log by hand instead of through folder.start(), which would switch every module on
  // before the test could look at the file in its silent state.
  ASSERT_EQ(library.KrDebugModuleSetOutputFilename(log.data()), 1u);
  ASSERT_EQ(library.KrDebugModuleModifyAll(1), 1u);
  EXPECT_EQ(folder.log().find("Dll_Debug_Module_Modify_All"), std::string::npos)
      << "the call logs its name before it switches, while the log is still off";
  ASSERT_EQ(library.KrEnableSimulator(1), 1u);
  // This call is still logged, for the same reason that the first one was not: the name is written
  // before the switch takes effect. The search for Dll_Debug_Module_Modify_All below relies on it.
  ASSERT_EQ(library.KrDebugModuleModifyAll(0), 1u);
  const std::string text = folder.log();
  EXPECT_NE(text.find(":CMD:Dll_Enable_Simulator\n"), std::string::npos);
  EXPECT_NE(text.find(":CMD_API:==== Starting new command ====\n"), std::string::npos);
  EXPECT_NE(text.find(":CMD:return:DLL_COMMAND_RET_OK\n"), std::string::npos);
  EXPECT_NE(text.find(":CMD:Dll_Debug_Module_Modify_All\n"), std::string::npos);
}

} // namespace
