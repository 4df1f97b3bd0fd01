/*
 * Checks a splash window's layout, its registration in Data, its status texts and its centring on
 * the owner. Construction sets the shared pointer and destruction clears it, so the first test
 * keeps its splashes in an inner scope and looks at the pointer afterwards.
 */
#include "kr5/shell/forms/TFormSplashScreen.h"

#include "tests/support/ProgramFixture.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

namespace {

using SplashTest = kr::test::ProgramFixture;

TEST_F(SplashTest, ThePictureSizesTheWindowAndTheMarginPlacesTheStatusLine) {
  QWidget owner;
  owner.setGeometry(100, 100, 900, 700);
  {
    TFormSplashScreen splash(&owner, 11);
    EXPECT_EQ(Data->SplashScreen, &splash);
    EXPECT_FALSE(splash.isVisible()); // the main window shows it
    EXPECT_EQ(splash.size(), QSize(730, 514));
    EXPECT_EQ(splash.HTMLabelMessage->geometry(), QRect(12, 244, 706, 25));
    EXPECT_EQ(splash.VersionText, "Version 0.0.0.0"); // the test program states no version
    EXPECT_TRUE(splash.Message.contains("<B>Version 0.0.0.0</B>"));

    TFormSplashScreen wide(&owner, 40);
    // The line starts one pixel inside the margin on both sides: 40 gives left 41 and width 730 -
    // 2 * 41 = 648, as 11 gave 12 and 706.
    EXPECT_EQ(wide.HTMLabelMessage->geometry(), QRect(41, 244, 730 - 82, 25));
  }
  EXPECT_EQ(Data->SplashScreen, nullptr);
}

TEST_F(SplashTest, AnEmptyTextHidesTheStatusLineAndTheNextTextShowsItAgain) {
  TFormSplashScreen splash(nullptr, 11);
  splash.show();
  // Drops what show() recorded, so the count at the end covers just the four texts.
  ui.screen.clear();
  const QString format = "<P align=\"center\"><FONT color=\"#C0C0C0\"  size=\"14\"><B>%1</B></FONT></P>";
  struct Step {
    const char* text;
    bool shown;
  };
  const Step steps[] = {{"Initializing application...", true},
                        {"", false},
                        {"Scanning for <I>hardware</I>...", true},
                        {"100% done", true}};
  for (const Step& s : steps) {
    splash.SetMessage(s.text);
    EXPECT_EQ(splash.HTMLabelMessage->isVisible(), s.shown) << s.text;
    // Message keeps the full markup even for an empty text; only the label is hidden.
    EXPECT_EQ(splash.Message, format.arg(s.text)) << s.text;
    EXPECT_TRUE(splash.HTMLabelMessage->text().contains(QString("<B>%1</B>").arg(s.text))) << s.text;
  }
  // Each text is painted at once, while the caller goes on with its work.
  EXPECT_EQ(std::count(ui.screen.begin(), ui.screen.end(), "events"), 4);
}

TEST_F(SplashTest, TheSplashIsCentredOnItsOwnerWhenShown) {
  QWidget owner;
  owner.setGeometry(200, 100, 1000, 800);
  TFormSplashScreen splash(&owner, 11);
  splash.show();
  // Undecorated, the splash starts at 200 + (1000 - 730) / 2 = 335 across.
  EXPECT_EQ(splash.frameGeometry().center(), owner.frameGeometry().center());
}

} // namespace
