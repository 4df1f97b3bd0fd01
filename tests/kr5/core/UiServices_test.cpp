#include "kr5/core/DesktopUiServices.h"
#include "kr5/core/UiServices.h"
#include "tests/support/RecordingUiServices.h"

#include <gtest/gtest.h>

namespace {

// Below the program's top no window ever opens: without installed or
// default services a message box is declined and a file dialog cancelled.
TEST(UiServices, WithoutTheProgramBoxesAreDeclinedAndDialogsCancelled) {
  UiServices& services = UiServices::Current();
  ASSERT_NE(dynamic_cast<DesktopUiServices*>(&services), nullptr);
  const struct {
    int buttons;
    int answer;
  } cases[] = {
      {UiServices::mbOK, UiServices::mbOK},
      {UiServices::mbOK | UiServices::mbCancel, UiServices::mbCancel},
      {UiServices::mbYes | UiServices::mbNo, UiServices::mbNo},
      {UiServices::mbYes | UiServices::mbNo | UiServices::mbCancel, UiServices::mbCancel},
      {0, UiServices::mbOK},
  };
  for (const auto& c : cases)
    EXPECT_EQ(services.MessageBox("Overwrite?", "Save", UiServices::mkConfirmation, c.buttons), c.answer) << c.buttons;
  EXPECT_TRUE(services.GetOpenFileName(nullptr, "Open", "/tmp/x.csl", "Log Files (*.csl)").isEmpty());
  EXPECT_FALSE(services.OpenUrl(QUrl("file:///etc/passwd")));
}

TEST(UiServices, InstalledServicesComeBeforeTheDefaultOnes) {
  kr::test::RecordingUiServices program; // stands in for the program's own
  UiServices::Install(nullptr);          // as if the test had not installed it
  UiServices::SetDefault(&program);
  EXPECT_EQ(&UiServices::Current(), &program);
  {
    kr::test::RecordingUiServices test;
    EXPECT_EQ(&UiServices::Current(), &test);
  }
  EXPECT_EQ(&UiServices::Current(), &program);
  UiServices::SetDefault(nullptr);
  EXPECT_NE(dynamic_cast<DesktopUiServices*>(&UiServices::Current()), nullptr);
}

} // namespace
