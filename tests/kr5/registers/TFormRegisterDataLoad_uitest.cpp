#include "kr5/registers/TFormRegisterDataLoad.h"

#include "kr5/core/RichText.h"
#include "kr5/registers/RegisterFileText.h"
#include "kr5/registers/TRegisterUtility.h"
#include "tests/kr5/registers/RegisterBench.h"
#include "tests/support/TestFiles.h"

#include <QCheckBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

class LoadDialog : public RegisterBench {
protected:
  void SetUp() override {
    open({{"Clock", {checkBox("Use PLL", 1)}}});
    utility = window->Utility();
    ASSERT_NE(utility, nullptr);
    for (const char* name : {"A.dat", "B.dat", "DefaultRegisters.dat"}) {
      QTextDocument comment;
      comment.setPlainText(QString("about ") + name);
      ASSERT_TRUE(utility->SaveRegisterData(name, comment, true));
    }
  }
  QByteArray file(const QString& name) const { return kr::test::readFile(utility->RegisterFolder + name); }
  static void select(TFormRegisterDataLoad& dialog, const QString& name) {
    const QList<QTreeWidgetItem*> rows = dialog.AdvOutlookListDataFiles->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    dialog.AdvOutlookListDataFiles->setCurrentItem(rows[0]);
  }

  TRegisterUtility* utility = nullptr;
};

TEST_F(LoadDialog, TheDefaultFileIsNotListed) {
  TFormRegisterDataLoad dialog(nullptr, *utility);
  QStringList listed;
  for (int i = 0; i < dialog.AdvOutlookListDataFiles->topLevelItemCount(); ++i)
    listed << dialog.AdvOutlookListDataFiles->topLevelItem(i)->text(0);
  listed.sort();
  EXPECT_EQ(listed, QStringList({"A.dat", "B.dat"}));
}

TEST_F(LoadDialog, AnEditedCommentIsWrittenIntoItsOwnFileAlone) {
  const QByteArray a = file("A.dat");
  const QByteArray b = file("B.dat");
  {
    TFormRegisterDataLoad dialog(nullptr, *utility);
    select(dialog, "A.dat");
    EXPECT_TRUE(dialog.RichEdit->toPlainText().contains("about A.dat"));
    dialog.RichEdit->setPlainText("checked on the bench");
    select(dialog, "B.dat");
  }
  EXPECT_EQ(file("B.dat"), b);
  const QByteArray edited = file("A.dat");
  EXPECT_TRUE(edited.contains("checked on the bench"));
  EXPECT_FALSE(edited.contains("about A.dat"));
  // Every record but the comment is as it was.
  const auto withoutComment = [](const QByteArray& bytes) {
    register_file::Content content = register_file::parse(bytes);
    return std::make_pair(content.scriptVersion, content.records);
  };
  EXPECT_EQ(withoutComment(edited), withoutComment(a));
  EXPECT_TRUE(edited.endsWith(a.mid(a.indexOf("Tab|12|"))));
}

TEST_F(LoadDialog, LoadingTheSelectedFileSetsTheControls) {
  auto& box = *static_cast<QCheckBox*>(control(0, 0).Control);
  box.setChecked(false);
  TFormRegisterDataLoad dialog(nullptr, *utility);
  select(dialog, "A.dat");
  dialog.AdvGlowButtonLoadClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(utility->LastFileName, "A.dat");
}

} // namespace
