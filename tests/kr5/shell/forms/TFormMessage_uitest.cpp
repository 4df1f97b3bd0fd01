/*
 * Drives the message window and its alert window through real Qt widgets and checks what the user
 * would see: text, place, visibility and timers. The fixture builds the window over a visible
 * owner form and registers it in Data, then undoes this before the base fixture is torn down.
 * Blocking waits are measured in ticks of the fixture's clock and compared exactly, while hiding
 * by timer is awaited through the Qt event loop. The last test destroys and rebuilds the window to
 * follow the alert's position through the settings and back.
 */
#include "kr5/shell/forms/TFormMessage.h"

#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/forms/TAlertWindow.h"
#include "kr5/shell/forms/TFormSplashScreen.h"
#include "tests/support/ProgramFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace std::chrono_literals;

class MessageWindowTest : public kr::test::ProgramFixture {
protected:
  void SetUp() override {
    kr::test::ProgramFixture::SetUp();
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    message = std::make_unique<TFormMessage>(&owner);
    Data->MessageForm = message.get();
  }
  void TearDown() override {
    // The shared pointer is cleared before the window dies, so Data never points to a destroyed
    // form. The base teardown comes last because Data is still used here.
    Data->MessageForm = nullptr;
    message.reset();
    kr::test::ProgramFixture::TearDown();
  }
  std::chrono::milliseconds elapsed(kr::Clock::Ticks since) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.ticks() - since);
  }

  // Members are destroyed in reverse order, so the window, built with a pointer to owner, goes
  // first even if TearDown has not reset it.
  QWidget owner;
  std::unique_ptr<TFormMessage> message;
};

TEST_F(MessageWindowTest, ATextStaysUntilClearedCentredOverTheOwner) {
  EXPECT_EQ(message->windowTitle(), "Please wait...");
  EXPECT_EQ(message->size(), QSize(553, 61));
  message->SetMessage("Loading FPGA image...");
  EXPECT_TRUE(message->isVisible());
  EXPECT_EQ(message->HTMLabelMessage->text(),
            "<FONT face=\"Tahoma\" size = \"9\"><P align=\"center\"><B>Loading FPGA image...</B></P></FONT>");
  // Subtracting the owner's corner leaves only the centring margin. Without window decorations it
  // is (900 - 553) / 2 = 173 across and (700 - 61) / 2 = 319 down.
  const QPoint offset = message->frameGeometry().topLeft() - owner.frameGeometry().topLeft();
  EXPECT_EQ(offset, QPoint((owner.frameGeometry().width() - message->frameGeometry().width()) / 2,
                           (owner.frameGeometry().height() - message->frameGeometry().height()) / 2));

  QLineEdit focusWindow;
  focusWindow.show();
  // An empty text hides the window and the last argument receives the focus. Focus arrives through
  // events, hence the wait below.
  message->SetMessage("", 0, 0, &focusWindow);
  EXPECT_FALSE(message->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return focusWindow.hasFocus(); }, 1000));
  EXPECT_TRUE(logText().contains("SetMessage"));
}

TEST_F(MessageWindowTest, AWaitReturnsAfterItsTimeWithTheWindowHidden) {
  const kr::Clock::Ticks start = clock.ticks();
  // With a wait and no hide delay the call blocks, then hides the window itself. 500 ms in steps
  // of 10 ms gives the 50 event rounds counted below.
  message->SetMessage("New hardware found", 500, 0);
  EXPECT_FALSE(message->isVisible());
  EXPECT_EQ(elapsed(start), 500ms);
  // The interface stayed alive: the events were handled every 10 ms.
  EXPECT_GE(std::count(ui.screen.begin(), ui.screen.end(), "events"), 50);
}

TEST_F(MessageWindowTest, AHideDelayReturnsAtOnceAndTheTimerHidesTheWindow) {
  const kr::Clock::Ticks start = clock.ticks();
  message->SetMessage("Hardware removed", 1000, 20); // the wait is skipped
  EXPECT_EQ(elapsed(start), 0ms);
  EXPECT_TRUE(message->isVisible());
  EXPECT_TRUE(message->TimerHide->isActive());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !message->isVisible(); }, 2000));

  // A new text without a hide delay stops the timer: the window stays.
  message->SetMessage("First", 0, 2000);
  // Were the timer of "First" left running, it would hide this text too.
  message->SetMessage("Second");
  EXPECT_FALSE(message->TimerHide->isActive());
  EXPECT_TRUE(message->isVisible());
}

TEST_F(MessageWindowTest, WhileTheSplashScreenExistsTextsGoThereAndNothingWaits) {
  // Nothing hands the splash to the message window; its existence alone redirects the texts.
  TFormSplashScreen splash(&owner, 11);
  const kr::Clock::Ticks start = clock.ticks();
  message->SetMessage("Scanning for hardware...", 1000, 0);
  EXPECT_FALSE(message->isVisible());
  EXPECT_TRUE(splash.HTMLabelMessage->text().contains("<B>Scanning for hardware...</B>"));
  EXPECT_EQ(elapsed(start), 0ms);
  message->SetMessage(""); // changes nothing with the splash present
  EXPECT_TRUE(splash.HTMLabelMessage->text().contains("Scanning for hardware..."));
}

TEST_F(MessageWindowTest, AlertsCollectInOneListThatShowsTheNewest) {
  TAlertWindow& alert = *message->AdvAlertWindow;
  message->ShowAlert("Capture board <B>connected</B>");
  EXPECT_TRUE(alert.isVisible());
  EXPECT_EQ(alert.PositionText(), "1 of 1");
  message->ShowAlert("DUT EEPROM read");
  EXPECT_EQ(alert.Messages(), QStringList({"Capture board <B>connected</B>", "DUT EEPROM read"}));
  EXPECT_EQ(alert.LabelPosition->text(), "2 of 2");
  EXPECT_EQ(alert.LabelMessage->text(), "DUT EEPROM read");
  EXPECT_TRUE(alert.TimerDisplay->isActive());
  EXPECT_EQ(alert.TimerDisplay->interval(), 15000);

  // Stepping back and deleting; closing deletes what was shown.
  alert.ButtonPrevious->click();
  EXPECT_EQ(alert.LabelPosition->text(), "1 of 2");
  // Delete removes the alert on display, here the first, so the second one moves up to place 1.
  alert.ButtonDelete->click();
  EXPECT_EQ(alert.Messages(), QStringList({"DUT EEPROM read"}));
  EXPECT_EQ(alert.LabelPosition->text(), "1 of 1");
  alert.ButtonClose->click();
  EXPECT_FALSE(alert.isVisible());
  EXPECT_TRUE(alert.Messages().isEmpty());
}

TEST_F(MessageWindowTest, AnAlertForAFormIsCentredOverItsClientArea) {
  message->ShowAlert("Done", &owner);
  const TAlertWindow& alert = *message->AdvAlertWindow;
  const QRect f = owner.frameGeometry();
  EXPECT_EQ(alert.x(), f.left() + (f.width() - alert.width()) / 2);
  // Across, the alert is centred on the frame; down, on the client height, starting from the
  // frame's extra height less 4. For an undecorated owner and an alert 100 high: 100 - 4 + (700 -
  // 100 + 2) / 2 = 397.
  EXPECT_EQ(alert.y(), f.top() + (f.height() - owner.height() - 4) + (owner.height() - alert.height() + 2) / 2);
}

TEST_F(MessageWindowTest, TheAlertsLastPlaceIsKeptInTheSettingsForTheNextStart) {
  TAppPersistence& settings = *Data->Persistence;
  Data->MessageForm = nullptr;
  message.reset(); // never shown: nothing to keep
  EXPECT_EQ(settings.AlertLeft, -1);
  EXPECT_EQ(settings.AlertTop, -1);

  message = std::make_unique<TFormMessage>(&owner);
  message->ShowAlert("Done", &owner);
  const QPoint shown = message->AdvAlertWindow->pos();
  // The position reaches the settings when the window is destroyed, so this must come before
  // WriteIniFile.
  message.reset();
  settings.WriteIniFile();
  // Resetting both values proves that the position compared below was read back from the file.
  settings.AlertLeft = settings.AlertTop = -1;
  settings.ReadIniFile();
  EXPECT_EQ(QPoint(settings.AlertLeft, settings.AlertTop), shown);

  message = std::make_unique<TFormMessage>(&owner);
  // The place is restored on construction, before any alert is shown.
  EXPECT_EQ(message->AdvAlertWindow->pos(), shown);
}

} // namespace
