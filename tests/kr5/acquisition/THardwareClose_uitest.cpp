/*
 * Runs the board manager's closing path against a simulated library and checks which library calls
 * it makes, and in what order. Each test puts its boards in place where it needs them, starts the
 * manager, clears the recorded calls so that the scan does not count, then closes or destroys the
 * manager and compares what was recorded.
 */
#include "tests/support/HardwareBench.h"

namespace {

class HardwareClose : public HardwareBench {};

TEST_F(HardwareClose, ABoardThatWillNotCloseIsResetAndTheNextBoardIsStillClosed) {
  struct Case {
    const char* name;
    KrBool reset;
    KrBool resetAll;
    std::vector<std::string> calls;
    std::vector<const char*> errors;
  };
  // The reset of all boards is a fallback for a failed single reset: with reset 0 and resetAll 1
  // both calls are made and two errors are logged. The close of board 0 is not tried again in any
  // case.
  const Case cases[] = {
      {"reset works",
       1,
       1,
       {"KrBoardClose(0)", "KrBoardReset(0)", "KrBoardClose(1)"},
       {"Failed to close attached board B0 (index 0)"}},
      {"reset fails, reset of all works",
       0,
       1,
       {"KrBoardClose(0)", "KrBoardReset(0)", "KrBoardResetAll()", "KrBoardClose(1)"},
       {"Failed to close attached board B0 (index 0)", "KrBoardReset failed (board 0/B0)"}},
      {"both resets fail",
       0,
       0,
       {"KrBoardClose(0)", "KrBoardReset(0)", "KrBoardResetAll()", "KrBoardClose(1)"},
       {"Failed to close attached board B0 (index 0)", "KrBoardReset failed (board 0/B0)",
        "KrHardwareReset failed, user requested to cycle power to boards"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeBoardSet boards(library, {adcBoard("B0"), adcBoard("B1")});
    // Only handle 0 refuses to close, so a reset recorded for board 1 would be an error.
    library.On<&KrBoardApi::KrBoardClose>([](KrHandle board) -> KrBool { return board != 0; });
    library.Returns<&KrBoardApi::KrBoardReset>(c.reset);
    library.Returns<&KrBoardApi::KrBoardResetAll>(c.resetAll);
    start();
    ASSERT_EQ(hardware->BoardCount, 2);
    library.ClearCalls();
    // The log keeps the lines of earlier cases, so only lines added from here on may satisfy the
    // checks.
    const qsizetype linesBefore = hardwareLines().size();

    hardware->CloseHardware();

    EXPECT_EQ(callsOf({"KrBoardClose", "KrBoardReset", "KrBoardResetAll"}), c.calls);
    const QStringList lines = hardwareLines().mid(linesBefore);
    for (const char* error : c.errors)
      EXPECT_TRUE(lines.contains(error)) << error;
    EXPECT_EQ(hardware->BoardCount, 0);
    EXPECT_TRUE(hardware->BoardInfo.empty());
    EXPECT_EQ(hardware->SelectedADCBoard, nullptr);
    EXPECT_EQ(hardware->SelectedADCDUT, nullptr);
    EXPECT_EQ(hardware->SelectedADCChannel, nullptr);
    EXPECT_EQ(hardware->ADCDeviceCount, 0);
    // The version the library reported last stays.
    EXPECT_EQ(hardware->DLLVersion.Major, 5u);
    EXPECT_TRUE(shown.empty()); // the user is not asked anything
    hardware.reset();
  }
}

TEST_F(HardwareClose, ARunningAcquisitionHasEndedBeforeTheFirstBoardIsClosed) {
  const FakeBoardSet boards(library, {adcBoard("B0"), adcBoard("B1")});
  start();
  library.ClearCalls();
  // The flags are set by hand and no capture is started, so both ending entries recorded below
  // come from CloseHardware itself.
  hardware->ContinuousCapture = true;
  hardware->CaptureInProgress = true;

  hardware->CloseHardware();

  EXPECT_FALSE(hardware->ContinuousCapture);
  EXPECT_EQ(library.Calls(),
            (std::vector<std::string>{"acquire stopped", "read thread ended", "KrBoardClose(0)", "KrBoardClose(1)"}));
}

TEST_F(HardwareClose, WithoutBoardsOrCaptureOnlyTheRecordsAreCleared) {
  start();
  library.ClearCalls();
  hardware->CloseHardware();
  // Clearing records that are already empty must be harmless too.
  hardware->DeleteHardwareInfo();
  EXPECT_TRUE(library.Calls().empty());
  EXPECT_EQ(hardware->BoardCount, 0);
}

TEST_F(HardwareClose, DestructionSwitchesCallbacksOffAndShutsTheLibraryDownLast) {
  const FakeBoardSet boards(library, {adcBoard()});
  start();
  library.ClearCalls();
  hardware.reset();
  EXPECT_EQ(library.Calls(), (std::vector<std::string>{"KrEnableCallbacks(0)", "KrShutdown()"}));
  EXPECT_EQ(THardware::Instance, nullptr);
}

} // namespace
