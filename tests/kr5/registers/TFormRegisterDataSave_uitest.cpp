#include "kr5/registers/TFormRegisterDataSave.h"

#include "kr5/registers/TRegisterUtility.h"
#include "tests/kr5/registers/RegisterBench.h"

#include <QFileInfo>
#include <QLineEdit>

namespace {

class SaveDialog : public RegisterBench {
protected:
  void SetUp() override {
    open({{"Clock", {checkBox("Use PLL", 1)}}});
    utility = window->Utility();
    ASSERT_NE(utility, nullptr);
  }
  // Types the name into a fresh dialog and presses Save; answers whether
  // the dialog closed.
  bool save(const QString& name) {
    TFormRegisterDataSave dialog(nullptr, *utility);
    dialog.AdvEditDataFile->setText(name);
    dialog.AdvGlowButtonSaveClick();
    return dialog.result() == QDialog::Accepted;
  }
  bool exists(const QString& name) const { return QFileInfo::exists(utility->RegisterFolder + name); }

  TRegisterUtility* utility = nullptr;
};

TEST_F(SaveDialog, ANameGetsTheExtensionUnlessItEndsInItExactly) {
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {{"abc", "abc.dat"}, {"abc.DAT", "abc.DAT.dat"}, {"run.dat", "run.dat"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(save(c.typed)) << c.typed;
    EXPECT_TRUE(exists(c.file)) << c.typed;
  }
  EXPECT_FALSE(exists("abc.DAT"));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SaveDialog, AnInvalidNameIsRefusedAndTheDialogStays) {
  for (const char* typed : {"", "a/b", "x*y"}) {
    ui.boxes.clear();
    EXPECT_FALSE(save(typed)) << typed;
    ASSERT_EQ(ui.boxes.size(), 1u) << typed;
    const QString shown = *typed ? QString(typed) : QString("{Empty}");
    EXPECT_TRUE(ui.boxes[0].text.startsWith(shown + " is not a valid file name.")) << ui.boxes[0].text.toStdString();
  }
  EXPECT_FALSE(exists(".dat"));
}

TEST_F(SaveDialog, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
  ASSERT_TRUE(save("abc"));
  ui.answer = UiServices::mbNo;
  EXPECT_FALSE(save("abc"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "The register data file abc.dat exists.\n\nDo you want to overwirte it?");
  ui.answer = UiServices::mbYes;
  EXPECT_TRUE(save("abc"));
}

} // namespace
