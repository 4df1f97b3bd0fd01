/*
 * Lets the user write a report in a modal editor, then fills the crash reporter's settings with
 * the sender, the text and the files to attach. The work runs in that order because the editor
 * leaves files behind that the attachment search should find. It returns whether the editor was
 * closed with OK; building and sending the archives is left to the caller.
 */
#include "kr5/shell/TData.h"

#include "kr5/core/TMethodLog.h"
#include "kr5/core/UiServices.h"
#include "kr5/shell/forms/TFormMain.h"
#include "kr5/shell/report/ReportAttachments.h"
#include "kr5/core/RichText.h"
#include "kr5/shell/report/TFormReportEdit.h"
#include "kr5/shell/report/TReportCopies.h"
#include "platform/crash/CrashReportSettings.h"

#include <QFile>
#include <QLineEdit>
#include <QTextCursor>
#include <QTextEdit>

bool TData::PrepareProblemReport(kr::CrashReport* report, bool& /*handled*/) {
  const TMethodLog log(Logger, "PrepareProblemReport");
  kr::CrashReportSettings& settings = kr::CrashReportSettings::module();
  bool accepted = false;
  {
    // The editor lives only in this block: its destructor writes the sender file, which must be
    // done before the configuration folder is searched below.
    TFormReportEdit editor(MainForm, ConfigPath + "ReportSender.ini");
    const char* templateText = ReportKind == 0 ? "From: %s (%s)\n\nPlease enter a description of the error:\n\n"
                                               : "From: %s (%s)\n\nPlease enter your comments or suggestion:\n\n";
    // Name and address go in as arguments, so a percent sign in them is not taken for a format.
    editor.RichEdit->setPlainText(QString::asprintf(templateText, qUtf8Printable(editor.AdvEditName->text()),
                                                    qUtf8Printable(editor.AdvEditEmailAddress->text())));
    // Filling in the template does not count as an edit, so isModified later tells whether the
    // user changed anything.
    editor.RichEdit->document()->setModified(false);
    editor.RichEdit->moveCursor(QTextCursor::End);
    accepted = UiServices::Current().ShowModal(editor) == QDialog::Accepted;

    // What the user typed is whom this report is from.
    const QString name = editor.AdvEditName->text();
    const QString address = editor.AdvEditEmailAddress->text();
    if (editor.RichEdit->document()->isModified()) {
      QFile rtf(LogPath + "Report.rtf");
      if (rtf.open(QIODevice::WriteOnly | QIODevice::Truncate))
        rtf.write(GetRichText(*editor.RichEdit->document()).toUtf8());
      settings.MailBody = editor.RichEdit->toPlainText().toStdString();
    }
    // Null when the user started the report and no crash lies behind it.
    if (report) {
      report->setHeaderField("[User Name]", name.toStdString());
      report->setHeaderField("[User Addr]", address.toStdString());
    }
    settings.MailFrom = QString("%1 <%2>").arg(name, address).toStdString();
  }
  TReportCopies copies(DataPath + "ReportCopies.txt");
  // Only the first call clears the list; the next two add to it. Clearing later would lose the log
  // files.
  AddMadExceptAttachments(LogPath + "*.*", true, copies);
  AddMadExceptAttachments(ConfigPath + "*.*", false, copies);
  AddMadExceptAttachments(DataDumpPath + "*.*", false, copies);
  // Back to the error template, since the crash handler calls this without setting a kind.
  ReportKind = 0;
  return accepted;
}
