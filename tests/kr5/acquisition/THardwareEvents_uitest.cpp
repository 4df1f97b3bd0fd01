#include "tests/support/HardwareBench.h"

#include "kr5/acquisition/DLLEventTrampoline.h"

#include <QTextDocument>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

class HardwareEvents : public HardwareBench {
protected:
  // Raises the event on a thread of its own, as the library's worker does,
  // and returns once the callback has returned.
  void raiseFromWorker(Kr_Dll_Event_Param event) {
    std::thread worker([&] { EXPECT_TRUE(library.RaiseEvent(event)); });
    worker.join();
  }

  static Kr_Dll_Event_Param hardwareChange() {
    Kr_Dll_Event_Param event{};
    event.id = KR_DLL_EVENT_HW_CHANGE;
    event.param.hw_change = {KR_HW_CHANGE_BOARD_CONNECT, 0, 0};
    return event;
  }
};

// What a message box shows of its text: markup is rendered, anything else
// is shown as it is.
QString shownText(const QString& text) {
  if (!Qt::mightBeRichText(text))
    return text;
  QTextDocument document;
  document.setHtml(text);
  return document.toPlainText();
}

TEST_F(HardwareEvents, AMessageBoxShowsTheTextsAsTheyWereWhenTheCallbackRan) {
  start();
  char caption[64] = "Clock";
  char message[64] = "Reference <b>lost</b> & found";
  Kr_Dll_Event_Param event{};
  event.id = KR_DLL_EVENT_MESSAGE_BOX;
  event.param.message_box = {KR_MESSAGE_BOX_WARNING, caption, message, 1};
  library.ClearCalls();
  raiseFromWorker(event);
  // The library reuses its buffers once the callback has returned.
  std::memset(caption, 'x', sizeof caption - 1);
  std::memset(message, 'y', sizeof message - 1);
  EXPECT_TRUE(ui.boxes.empty()); // nothing is shown on the worker thread
  EXPECT_EQ(library.Calls(), (std::vector<std::string>{"KrEnableCallbacks(0)", "KrEnableCallbacks(1)"}));

  deliver();

  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "Clock");
  EXPECT_EQ(shownText(ui.boxes[0].text), "Reference <b>lost</b> & found");
  EXPECT_EQ(ui.boxes[0].kind, UiServices::mkWarning);
  EXPECT_EQ(ui.boxes[0].buttons, UiServices::mbOK);
  EXPECT_TRUE(callsOf({"KrBoardMessageBoxResponse"}).empty());
}

TEST_F(HardwareEvents, OnlyAConfirmationPassesItsAnswerBack) {
  struct Case {
    Kr_Mesage_Box_Id kind;
    int answer;
    UiServices::MessageKind shownAs;
    int buttons;
    std::vector<std::string> responses;
  };
  const Case cases[] = {
      {KR_MESSAGE_BOX_CONFIRMATION,
       UiServices::mbNo,
       UiServices::mkConfirmation,
       UiServices::mbYes | UiServices::mbNo,
       {"KrBoardMessageBoxResponse(0)"}},
      {KR_MESSAGE_BOX_CONFIRMATION,
       UiServices::mbYes,
       UiServices::mkConfirmation,
       UiServices::mbYes | UiServices::mbNo,
       {"KrBoardMessageBoxResponse(1)"}},
      {KR_MESSAGE_BOX_ERROR, UiServices::mbOK, UiServices::mkError, UiServices::mbOK, {}},
      {KR_MESSAGE_BOX_INFORMATION, UiServices::mbOK, UiServices::mkInformation, UiServices::mbOK, {}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    char text[] = "Overwrite the DUT EEPROM?";
    Kr_Dll_Event_Param event{};
    event.id = KR_DLL_EVENT_MESSAGE_BOX;
    event.param.message_box = {c.kind, text, text, 1};
    ui.boxes.clear();
    ui.answer = c.answer;
    library.ClearCalls();
    raiseFromWorker(event);
    deliver();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, c.shownAs);
    EXPECT_EQ(ui.boxes[0].buttons, c.buttons);
    EXPECT_EQ(callsOf({"KrBoardMessageBoxResponse"}), c.responses);
  }
}

TEST_F(HardwareEvents, TwoHardwareChangesGiveTwoWholeCloseAndRescanPassesInOrder) {
  const FakeBoardSet boards(library, {adcBoard()});
  start();
  library.ClearCalls();
  raiseFromWorker(hardwareChange());
  raiseFromWorker(hardwareChange());
  library.ClearCalls();

  // The scan of the first change shows a timed text, which lets the second
  // change's message run in the middle of it: that change must wait.
  deliver();
  QCoreApplication::processEvents();

  EXPECT_EQ(
      callsOf({"KrBoardClose", "KrBoardEnum", "KrEnableCallbacks"}),
      (std::vector<std::string>{"KrBoardClose(0)", "KrEnableCallbacks(0)", "KrBoardEnum()", "KrEnableCallbacks(1)",
                                "KrBoardClose(0)", "KrEnableCallbacks(0)", "KrBoardEnum()", "KrEnableCallbacks(1)"}));
  EXPECT_EQ(hardware->BoardCount, 1);
}

TEST_F(HardwareEvents, AChangeArrivingDuringAScanWaitsForItsEnd) {
  const FakeBoardSet boards(library, {adcBoard()});
  start();
  raiseFromWorker(hardwareChange());
  library.ClearCalls();
  // The library's message reaches the target while the user's rescan runs.
  hardware->CloseHardware();
  hardware->OpenHardware();
  const std::vector<std::string> rescan = {"KrBoardClose(0)", "KrBoardEnum()"};
  EXPECT_EQ(callsOf({"KrBoardClose", "KrBoardEnum"}), rescan);
  library.ClearCalls();
  deliver();
  EXPECT_EQ(callsOf({"KrBoardClose", "KrBoardEnum"}), rescan);
}

TEST_F(HardwareEvents, TheWorkerQueuesAnEventWhileAnotherIsHandledWithoutWaitingForTheUserInterface) {
  const FakeBoardSet boards(library, {adcBoard()});
  start();
  char text[] = "Busy";
  Kr_Dll_Event_Param box{};
  box.id = KR_DLL_EVENT_MESSAGE_BOX;
  box.param.message_box = {KR_MESSAGE_BOX_INFORMATION, text, text, 1};
  raiseFromWorker(box);
  bool returned = false;
  std::vector<std::string> duringTheBox;
  ui.onMessageBox = [&] {
    // The user-interface thread does not pump while the worker raises the
    // change: a callback that waited for it would never return.
    auto raised = std::async(std::launch::async, [this] {
      Kr_Dll_Event_Param change = hardwareChange();
      return library.RaiseEvent(change);
    });
    returned = raised.wait_for(10s) == std::future_status::ready;
    // The box lets events run: the change waits until the box is handled.
    QCoreApplication::processEvents();
    duringTheBox = callsOf({"KrBoardClose", "KrBoardEnum"});
  };
  library.ClearCalls();
  deliver();
  QCoreApplication::processEvents();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(duringTheBox.empty());
  EXPECT_EQ(callsOf({"KrBoardClose", "KrBoardEnum"}), (std::vector<std::string>{"KrBoardClose(0)", "KrBoardEnum()"}));
}

TEST_F(HardwareEvents, EventsOfOtherKindsAreLoggedAndRejected) {
  start();
  Kr_Dll_Event_Param event{};
  event.id = KR_DLL_EVENT_DUT_EEPROM_RELOADED;
  raiseFromWorker(event);
  deliver();
  EXPECT_EQ(log.count("Param->id: 16777218 (DUT EEPROM Reloaded)"), 1);
  EXPECT_TRUE(hardwareLines().contains("Unknown Parameters.id: 16777218"));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(HardwareEvents, EventsStillQueuedWhenTheBoardManagerGoesAreDropped) {
  start();
  char text[] = "late";
  Kr_Dll_Event_Param event{};
  event.id = KR_DLL_EVENT_MESSAGE_BOX;
  event.param.message_box = {KR_MESSAGE_BOX_INFORMATION, text, text, 1};
  raiseFromWorker(event);
  hardware.reset();
  deliver();
  EXPECT_TRUE(ui.boxes.empty());
  // A callback that comes after the end finds no board manager and queues nothing.
  EXPECT_EQ(DLLEventCallback(&event), 1u);
  start();
  deliver();
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(HardwareEvents, ALibraryErrorShowsTheCallAndTheLibrarysText) {
  struct Case {
    const char* name;
    int board;
    KrBool readable;
    QString line2;
    std::vector<std::string> reads;
  };
  const Case cases[] = {
      {"the library's text", 0, 1, "<i>FIFO</i> overflow", {"KrBoardReadLastError(0)"}},
      {"no board", -1, 1, defaultLine2, {}},
      {"the last error cannot be read",
       0,
       0,
       "Unknown hardware error (DUT EEPROM unprogrammed?)",
       {"KrBoardReadLastError(0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBoard board = adcBoard();
    board.LastError = "<i>FIFO</i> overflow";
    const FakeBoardSet boards(library, {board});
    library.On<&KrBoardApi::KrBoardReadLastError>([&c](KrHandle, char** text) -> KrBool {
      static char lastError[] = "<i>FIFO</i> overflow";
      *text = lastError;
      return c.readable;
    });
    start();
    library.ClearCalls();
    shown.clear();
    hardware->ShowDLLError(c.board, "KrBoardReadCaptureData");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].line1, "KrBoardReadCaptureData");
    EXPECT_EQ(shown[0].line2, c.line2);
    EXPECT_TRUE(shown[0].plain);
    EXPECT_EQ(callsOf({"KrBoardReadLastError"}), c.reads);
    EXPECT_EQ(messages.back(), std::make_pair(QString(), 0)); // the message window is hidden first
    const QStringList lines = hardwareLines();
    EXPECT_TRUE(lines.contains("KrBoardReadCaptureData"));
    if (c.line2 != defaultLine2) {
      EXPECT_TRUE(lines.contains(c.line2));
    }
    EXPECT_EQ(lines.contains("KrBoardReadLastError returned false"), !c.readable);
    hardware.reset();
  }
}

// Without a dialog runner of its own the board manager shows its dialog
// through the UI services, so a test never meets a real modal dialog.
TEST_F(HardwareEvents, TheErrorDialogGoesThroughTheUiServicesByDefault) {
  struct DialogServices : kr::test::RecordingUiServices {
    int ShowModal(QDialog& dialog) override {
      titles << dialog.windowTitle();
      return 0;
    }
    QStringList titles;
  } services;
  host.ShowModal = nullptr;
  start();
  hardware->ShowDLLError(-1, "KrBoardWriteCaptureStart");
  EXPECT_EQ(services.titles, QStringList{"Hardware Error"});
}

} // namespace
