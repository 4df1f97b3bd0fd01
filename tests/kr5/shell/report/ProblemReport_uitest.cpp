#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "kr5/shell/report/ProblemReportActions.h"
#include "kr5/shell/report/TFormReportEdit.h"
#include "kr5/shell/report/TRememberedSender.h"
#include "kr5/shell/report/TReportCopies.h"
#include "platform/crash/CrashReportSettings.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>

namespace {

using kr::test::readFile;
using kr::test::writeFile;

// The editor is answered by the test instead of being shown.
struct EditorUi : kr::test::RecordingUiServices {
  std::function<int(TFormReportEdit&)> edit = [](TFormReportEdit&) { return int(QDialog::Accepted); };
  QString shownText;
  int ShowModal(QDialog& dialog) override {
    auto& editor = dynamic_cast<TFormReportEdit&>(dialog);
    shownText = editor.RichEdit->toPlainText();
    return edit(editor);
  }
};

class ProblemReport : public kr::test::ProgramFixture {
protected:
  QString log() const { return Data->LogPath; }
  std::vector<std::pair<std::string, std::string>> attachments() const {
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& a : kr::CrashReportSettings::module().attachments)
      list.emplace_back(QFileInfo(QString::fromStdString(a.file)).fileName().toStdString(), a.archive);
    return list;
  }
  EditorUi editorUi;
  QAction sendReport{"Send Problem Report"};
  QAction contactSupport{"Contact Support"};
};

TEST_F(ProblemReport, TheTemplateNamesTheRememberedSenderAndTheTypedOneIsUsedAndRemembered) {
  ASSERT_TRUE((TRememberedSender{"Ann", "a@b"}.Write(Data->ConfigPath + "ReportSender.ini")));
  editorUi.edit = [](TFormReportEdit& editor) {
    editor.AdvEditName->setText("Bob");
    editor.AdvEditEmailAddress->setText("b@c");
    editor.RichEdit->append("It froze.");
    return int(QDialog::Accepted);
  };
  kr::CrashReport report;
  bool handled = true;
  EXPECT_TRUE(Data->PrepareProblemReport(&report, handled));

  EXPECT_EQ(editorUi.shownText, "From: Ann (a@b)\n\nPlease enter a description of the error:\n\n");
  const auto& settings = kr::CrashReportSettings::module();
  EXPECT_EQ(settings.MailFrom, "Bob <b@c>");
  EXPECT_NE(settings.MailBody.find("It froze."), std::string::npos);
  EXPECT_EQ(report.header["[User Name]"], "Bob");
  EXPECT_EQ(report.header["[User Addr]"], "b@c");
  EXPECT_TRUE(readFile(log() + "Report.rtf").startsWith("{\\rtf1"));
  const TRememberedSender remembered = TRememberedSender::Read(Data->ConfigPath + "ReportSender.ini");
  EXPECT_EQ(remembered.Name, "Bob");
  EXPECT_EQ(remembered.Email, "b@c");
}

TEST_F(ProblemReport, LogFilesGoIntoTheirOwnArchivesZipsAreSkippedAndOnlyStagedCopiesAreDeleted) {
  QFile::remove(log() + "Report.rtf");
  writeFile(log() + "LogFile_2026_12_07.csl", "x");
  writeFile(log() + "Old.zip", "x");
  writeFile(Data->ConfigPath + "Config_Mine.txt", "the user's own file");
  editorUi.edit = [](TFormReportEdit&) { return int(QDialog::Accepted); };
  bool handled = true;
  Data->PrepareProblemReport(nullptr, handled);
  EXPECT_FALSE(QFile::exists(log() + "Report.rtf")) << "an unchanged text writes no report";

  const auto list = attachments();
  auto has = [&list](const std::string& file, const std::string& archive) {
    return std::find(list.begin(), list.end(), std::pair{file, archive}) != list.end();
  };
  EXPECT_TRUE(has("LogFile_2026_12_07.csl", "LogFile_2026_12_07.zip"));
  EXPECT_FALSE(std::any_of(list.begin(), list.end(), [](const auto& a) { return a.first == "Old.zip"; }));
  EXPECT_TRUE(has("Config_Mine.txt", "Report.zip"));
  EXPECT_TRUE(has("Config_Config_Mine.txt", "Report.zip"));

  Data->PrepareProblemReport(nullptr, handled);
  EXPECT_TRUE(QFile::exists(Data->ConfigPath + "Config_Mine.txt"));
  EXPECT_TRUE(QFile::exists(Data->ConfigPath + "Config_Config_Mine.txt")) << "made again by the second report";
  EXPECT_FALSE(QFile::exists(Data->ConfigPath + "Config_Config_Config_Mine.txt"));
}

TEST_F(ProblemReport, OkLeavesReportZipAndOffersItToTheMailProgram) {
  editorUi.startable = true;
  editorUi.edit = [](TFormReportEdit& editor) {
    editor.RichEdit->append("Details.");
    return int(QDialog::Accepted);
  };
  ActionSendReportExecute(&sendReport, &sendReport);
  EXPECT_TRUE(QFile::exists(Data->ReportZipFile));
  ASSERT_EQ(editorUi.starts.size(), 1u);
  EXPECT_EQ(editorUi.starts[0].program, "xdg-email");
  EXPECT_TRUE(editorUi.starts[0].arguments.contains(Data->ReportZipFile));
  EXPECT_EQ(editorUi.starts[0].arguments.last(), Data->Persistence->DirectReportEmailAddress);

  // The next start finds no crash to offer.
  editorUi.boxes.clear();
  OfferPendingCrashReport(*Data);
  EXPECT_TRUE(editorUi.boxes.empty());
}

TEST_F(ProblemReport, ClosingWithoutOkSendsNothing) {
  editorUi.edit = [](TFormReportEdit&) { return int(QDialog::Rejected); };
  ActionSendReportExecute(&sendReport, &sendReport);
  EXPECT_TRUE(editorUi.starts.empty());
  EXPECT_TRUE(editorUi.boxes.empty());
  EXPECT_FALSE(QFile::exists(Data->ReportZipFile));
}

TEST_F(ProblemReport, CommentsDeleteAnOldReportZipAndTellWhereTheReportIsWhenNoMailProgramStarts) {
  writeFile(Data->ReportZipFile, "old");
  editorUi.edit = [](TFormReportEdit&) { return int(QDialog::Rejected); };
  ActionContactSupportExecute(&contactSupport, &sendReport);
  EXPECT_FALSE(QFile::exists(Data->ReportZipFile));
  EXPECT_EQ(editorUi.shownText, "From:  ()\n\nPlease enter your comments or suggestion:\n\n");
  EXPECT_EQ(Data->ReportKind, 0);

  editorUi.edit = [](TFormReportEdit&) { return int(QDialog::Accepted); };
  ActionSendReportExecute(&sendReport, &sendReport);
  ASSERT_EQ(editorUi.boxes.size(), 1u);
  EXPECT_TRUE(editorUi.boxes[0].text.contains(Data->ReportZipFile));
}

TEST_F(ProblemReport, ACrashReportLeftByTheLastRunIsOfferedAndSentWhenWanted) {
  writeFile(log() + "BugReport.txt", "Kestrion 5 crash report\n");
  editorUi.answer = kr::test::RecordingUiServices::mbYes;
  editorUi.startable = true;
  OfferPendingCrashReport(*Data);
  ASSERT_EQ(editorUi.boxes.size(), 1u);
  EXPECT_TRUE(editorUi.shownText.contains("description of the error"));
  ASSERT_EQ(editorUi.starts.size(), 1u);
  EXPECT_TRUE(editorUi.starts[0].arguments.contains(Data->ReportZipFile));
}

// The crash report is read while the program starts: a FIFO in its place
// held the start for good. It is neither offered nor waited for.
TEST_F(ProblemReport, ACrashReportThatIsNoRegularFileIsNotOffered) {
  const kr::test::Fifo fifo((log() + "BugReport.txt").toStdString());
  ASSERT_TRUE(fifo.made());
  editorUi.answer = kr::test::RecordingUiServices::mbYes;
  OfferPendingCrashReport(*Data);
  EXPECT_TRUE(editorUi.boxes.empty());
  EXPECT_TRUE(editorUi.starts.empty());
}

// The list says which files a later report may delete: a path with a line
// break would have named other files.
TEST(ReportCopies, TheListKeepsWholePathsOnlyAndIsReadAsARegularFile) {
  const QTemporaryDir folder;
  const QString list = folder.filePath("ReportCopies.txt");
  TReportCopies copies(list);
  copies.Add("/data/Logs/a.copy");
  copies.Add("/data/Logs/b.copy\n/home/user/thesis.tex");
  copies.Add("/data/Logs/c\r.copy");
  copies.Save();
  const TReportCopies back(list);
  EXPECT_TRUE(back.Contains("/data/Logs/a.copy"));
  EXPECT_FALSE(back.Contains("/home/user/thesis.tex"));
  EXPECT_EQ(TReportCopies::Parse("/a\r\n\n/b\n/c\rd\n"), (QStringList{"/a", "/b"}));

  QFile::remove(list);
  const kr::test::Fifo fifo(list.toStdString());
  ASSERT_TRUE(fifo.made());
  EXPECT_FALSE(TReportCopies(list).Contains("/data/Logs/a.copy"));
}

} // namespace
