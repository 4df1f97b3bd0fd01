/*
 * Runs problem reports, comments and left-over crash reports from the editor to the mail program,
 * with the dialogs answered by the test. PrepareProblemReport is called directly to look at the
 * mail settings and attachments, while the two actions and OfferPendingCrashReport go through the
 * whole course. A RecordingUiServices collects message boxes in boxes and program starts in
 * starts, and its answer and startable settings steer what happens next. The fixture's Data
 * supplies the log, configuration and data folders in which the files are planted and looked for.
 * The last test checks the list of copies by itself.
 */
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
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using kr::test::readFile;
using kr::test::writeFile;

// The editor is answered by the test instead of being shown.
struct EditorUi : kr::test::RecordingUiServices {
  // Stands for the user: it may change the editor's fields, and its result is what the modal
  // dialog returns. By default it accepts the text unchanged.
  std::function<int(TFormReportEdit&)> edit = [](TFormReportEdit&) { return int(QDialog::Accepted); };
  QString shownText;
  int ShowModal(QDialog& dialog) override {
    // The cast to a reference throws if some other dialog is shown, so an unexpected one cannot
    // pass for the editor.
    auto& editor = dynamic_cast<TFormReportEdit&>(dialog);
    // Taken before edit runs, so shownText holds the template alone, without what the test types.
    shownText = editor.RichEdit->toPlainText();
    return edit(editor);
  }
};

class ProblemReport : public kr::test::ProgramFixture {
protected:
  QString log() const { return Data->LogPath; }
  EditorUi editorUi;
  QAction sendReport{"Send Problem Report"};
  QAction contactSupport{"Contact Support"};
};

TEST_F(ProblemReport, TheTemplateNamesTheRememberedSenderAndTheTypedOneIsUsedAndRemembered) {
  // The sender is written first because the editor's template is filled from this file.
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
  // Name and address are joined into one sender for the mail but stay apart in the report's header
  // below.
  EXPECT_EQ(settings.MailFrom, "Bob <b@c>");
  EXPECT_NE(settings.MailBody.find("It froze."), std::string::npos);
  EXPECT_EQ(report.header["[User Name]"], "Bob");
  EXPECT_EQ(report.header["[User Addr]"], "b@c");
  EXPECT_TRUE(readFile(log() + "Report.rtf").startsWith("{\\rtf1"));
  const TRememberedSender remembered = TRememberedSender::Read(Data->ConfigPath + "ReportSender.ini");
  EXPECT_EQ(remembered.Name, "Bob");
  EXPECT_EQ(remembered.Email, "b@c");
}

TEST_F(ProblemReport, EachFileIsStoredOnceAndCopiesEarlierReportsLeftAreCleared) {
  // Removed first, so that its absence after the call shows that this call wrote none.
  QFile::remove(log() + "Report.rtf");
  writeFile(log() + "LogFile_2026_12_07.csl", "x");
  writeFile(log() + "Old.zip", "x");
  // By its name this could be a copy, but ReportCopies.txt does not list it, so it has to survive.
  // Config_Same.txt is listed and has to go.
  writeFile(Data->ConfigPath + "Config_Mine.txt", "the user's own file");
  writeFile(Data->ConfigPath + "Same.txt", "configuration");
  // Two files of the same name in different folders: in Report.zip the folder prefix must keep
  // them apart.
  writeFile(Data->DataDumpPath + "Same.txt", "dump");
  // A copy an earlier report left beside its file, listed as such.
  writeFile(Data->ConfigPath + "Config_Same.txt", "copy");
  writeFile(Data->DataPath + "ReportCopies.txt", (Data->ConfigPath + "Config_Same.txt\n").toUtf8());
  editorUi.edit = [](TFormReportEdit&) { return int(QDialog::Accepted); };
  bool handled = true;
  Data->PrepareProblemReport(nullptr, handled);
  EXPECT_FALSE(QFile::exists(log() + "Report.rtf")) << "an unchanged text writes no report";

  // Each attachment becomes "archive:name", with the file's own name where sendAs is empty. A log
  // file goes into an archive named after it, the others into Report.zip.
  std::vector<std::string> stored;
  for (const auto& a : kr::CrashReportSettings::module().attachments)
    stored.push_back(
        a.archive + ":" +
        (a.sendAs.empty() ? QFileInfo(QString::fromStdString(a.file)).fileName().toStdString() : a.sendAs));
  std::sort(stored.begin(), stored.end());
  const std::vector<std::string> expected = {"LogFile_2026_12_07.zip:LogFile_2026_12_07.csl",
                                             "Report.zip:Config/Config_Mine.txt", "Report.zip:Config/ReportSender.ini",
                                             "Report.zip:Config/Same.txt", "Report.zip:DataDumps/Same.txt"};
  // The expected entries must be among those stored; further entries are allowed, so other files
  // in the folders do not fail the test.
  for (const std::string& entry : expected)
    EXPECT_NE(std::find(stored.begin(), stored.end(), entry), stored.end()) << entry;
  // A set drops duplicates, so equal sizes mean that no entry occurs twice.
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), stored.size()) << "a file stored twice";
  // Neither an older archive, nor the cleared copy, nor a copy of a copy may be packed.
  for (const std::string& entry : stored) {
    EXPECT_EQ(entry.find("Old.zip"), std::string::npos);
    EXPECT_EQ(entry.find("Config_Same.txt"), std::string::npos);
    EXPECT_EQ(entry.find("Config_Config_"), std::string::npos);
  }
  EXPECT_FALSE(QFile::exists(Data->ConfigPath + "Config_Same.txt"));
  EXPECT_TRUE(QFile::exists(Data->ConfigPath + "Config_Mine.txt")) << "the user's own file stays";
  EXPECT_FALSE(QFile::exists(Data->ConfigPath + "Config_Config_Mine.txt")) << "no copy is made";
}

TEST_F(ProblemReport, OkListsTheContentsThenLeavesReportZipAndOffersItToTheMailProgram) {
  editorUi.startable = true;
  editorUi.answer = kr::test::RecordingUiServices::mbYes;
  // The names in both folders before the report, to be taken away from those found afterwards.
  const QStringList before = QDir(log()).entryList(QDir::Files) + QDir(Data->ConfigPath).entryList(QDir::Files);
  editorUi.edit = [](TFormReportEdit& editor) {
    editor.RichEdit->append("Details.");
    return int(QDialog::Accepted);
  };
  QWidget window;
  window.resize(200, 100);
  window.show();
  ActionSendReportExecute(&sendReport, &sendReport);
  // Asserted, not merely expected, because the lines below index the first box.
  ASSERT_EQ(editorUi.boxes.size(), 1u);
  EXPECT_TRUE(editorUi.boxes[0].text.contains("ReportSender.ini")) << editorUi.boxes[0].text.toStdString();
  EXPECT_TRUE(editorUi.boxes[0].text.contains("Screenshot.png"));
  EXPECT_TRUE(editorUi.boxes[0].text.contains("ProblemReport.txt"));
  EXPECT_TRUE(editorUi.boxes[0].text.contains(Data->Persistence->DirectReportEmailAddress));
  EXPECT_TRUE(QFile::exists(Data->ReportZipFile));
  // Nothing but the archives, the description and the sender is left in the
  // folders.
  QStringList after = QDir(log()).entryList(QDir::Files) + QDir(Data->ConfigPath).entryList(QDir::Files);
  // Names are compared without their folder, and what is left over must be a stray file of the
  // report's making.
  for (const QString& kept : before + QStringList{"Report.rtf", "ReportSender.ini"})
    after.removeAll(kept);
  after.removeIf([](const QString& name) { return name.endsWith(".zip"); });
  EXPECT_TRUE(after.isEmpty()) << after.join(", ").toStdString();
  ASSERT_EQ(editorUi.starts.size(), 1u);
  EXPECT_EQ(editorUi.starts[0].program, "xdg-email");
  EXPECT_TRUE(editorUi.starts[0].arguments.contains(Data->ReportZipFile));
  // The address has to come last, after the options that xdg-email takes.
  EXPECT_EQ(editorUi.starts[0].arguments.last(), Data->Persistence->DirectReportEmailAddress);

  // The next start finds no crash to offer.
  editorUi.boxes.clear();
  OfferPendingCrashReport(*Data);
  EXPECT_TRUE(editorUi.boxes.empty());
}

TEST_F(ProblemReport, ClosingWithoutOkOrDecliningTheListStoresAndSendsNothing) {
  // A rejected editor ends the course before the list is shown, so no box appears. An accepted one
  // brings up the list, which is then answered with No.
  const struct {
    const char* name;
    int editor;
    std::size_t boxes;
  } cases[] = {{"editor closed", QDialog::Rejected, 0}, {"list declined", QDialog::Accepted, 1}};
  editorUi.answer = kr::test::RecordingUiServices::mbNo;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes add up over the passes and are cleared for the count below. The starts are not
    // cleared, since they must stay empty throughout.
    editorUi.boxes.clear();
    editorUi.edit = [&c](TFormReportEdit&) { return c.editor; };
    ActionSendReportExecute(&sendReport, &sendReport);
    EXPECT_TRUE(editorUi.starts.empty());
    EXPECT_EQ(editorUi.boxes.size(), c.boxes);
    EXPECT_FALSE(QFile::exists(Data->ReportZipFile));
  }
}

TEST_F(ProblemReport, CommentsDeleteAnOldReportZipAndTellWhereTheReportIsWhenNoMailProgramStarts) {
  writeFile(Data->ReportZipFile, "old");
  // Even with the editor closed without OK, the old archive must be gone, or it could be taken for
  // the new report.
  editorUi.edit = [](TFormReportEdit&) { return int(QDialog::Rejected); };
  ActionContactSupportExecute(&contactSupport, &sendReport);
  EXPECT_FALSE(QFile::exists(Data->ReportZipFile));
  // No sender is remembered here, so the name and the address in brackets are both empty.
  EXPECT_EQ(editorUi.shownText, "From:  ()\n\nPlease enter your comments or suggestion:\n\n");
  EXPECT_EQ(Data->ReportKind, 0);

  // The second half sends a report without making programs startable: the user must then be told
  // the path of the archive.
  editorUi.edit = [](TFormReportEdit&) { return int(QDialog::Accepted); };
  editorUi.answer = kr::test::RecordingUiServices::mbYes;
  ActionSendReportExecute(&sendReport, &sendReport);
  ASSERT_EQ(editorUi.boxes.size(), 2u); // the contents, then where the report is
  EXPECT_TRUE(editorUi.boxes[1].text.contains(Data->ReportZipFile));
}

TEST_F(ProblemReport, ACrashReportLeftByTheLastRunIsOfferedAndSentWhenWanted) {
  // Plants the file that the start-up check looks for in the log folder.
  writeFile(log() + "BugReport.txt", "Kestrion 5 crash report\n");
  editorUi.answer = kr::test::RecordingUiServices::mbYes;
  editorUi.startable = true;
  OfferPendingCrashReport(*Data);
  ASSERT_EQ(editorUi.boxes.size(), 2u); // the offer, then the contents
  EXPECT_TRUE(editorUi.boxes[1].text.contains("BugReport.txt"));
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
  // Written out as it is, this entry would read back as two lines, the second naming a file that
  // no report made.
  copies.Add("/data/Logs/b.copy\n/home/user/thesis.tex");
  copies.Add("/data/Logs/c\r.copy");
  copies.Save();
  const TReportCopies back(list);
  EXPECT_TRUE(back.Contains("/data/Logs/a.copy"));
  EXPECT_FALSE(back.Contains("/home/user/thesis.tex"));
  // The line end may be LF or CR LF, so "/a\r" gives "/a", and the blank line is skipped. "/c\rd"
  // has a carriage return inside and is dropped whole.
  EXPECT_EQ(TReportCopies::Parse("/a\r\n\n/b\n/c\rd\n"), (QStringList{"/a", "/b"}));

  // The name must be free before a FIFO can be made there. Opening a FIFO for reading normally
  // waits for a writer, so reading it like a file would hang the test.
  QFile::remove(list);
  const kr::test::Fifo fifo(list.toStdString());
  ASSERT_TRUE(fifo.made());
  EXPECT_FALSE(TReportCopies(list).Contains("/data/Logs/a.copy"));
}

} // namespace
