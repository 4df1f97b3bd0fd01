#include "kr5/shell/report/ProblemReportActions.h"

#include "kr5/core/TSetCursor.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/UserFile.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"
#include "platform/crash/CrashReportSettings.h"
#include "platform/sys/Clock.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <chrono>

namespace {

constexpr auto kSettle = std::chrono::milliseconds(50);
const char kCrashReportName[] = "BugReport.txt";
// A crash report holds a few stacks and log lines.
constexpr std::size_t kMaxCrashReportBytes = 4 * 1024 * 1024;
// A report the user sends has a file of its own: one under the crash
// report's name would be offered as a crash at the next start.
const char kUserReportName[] = "ProblemReport.txt";

void attachToReport(const QString& file) {
  kr::CrashReportSettings::module().attachments.push_back({file.toStdString(), "", "Report.zip", ""});
}

// The report that goes with a report the user starts: the program and the moment.
void writeReportText(const QString& file) {
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return;
  const KrVersionNumber& v = Data->SoftwareVersion;
  QTextStream(&out) << "Kestrion 5 problem report\r\n\r\nVersion: " << v.Major << "." << v.Minor << "." << v.Release
                    << "." << v.Build << "\r\nDate: " << QDateTime::currentDateTime().toString(Qt::ISODate) << "\r\n";
}

// The program's own windows as they are drawn, placed as they stand on the
// screen; nothing of other programs' windows is in it.
QImage programWindows() {
  QList<QWidget*> windows;
  QRect area;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && !window->isMinimized()) {
      windows << window;
      area |= window->geometry();
    }
  if (windows.isEmpty())
    return {};
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::darkGray);
  QPainter painter(&image);
  for (QWidget* window : windows)
    painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
  return image;
}

void attachScreenshot(const QString& folder) {
  const QImage shot = programWindows();
  const QString file = folder + "/Screenshot.png";
  if (!shot.isNull() && shot.save(file, "PNG"))
    attachToReport(file);
}

// What the report holds, shown before anything is stored or sent; true
// when the user wants it sent.
bool contentsAccepted() {
  const kr::CrashReportSettings& settings = kr::CrashReportSettings::module();
  QStringList lines;
  for (const kr::CrashAttachment& a : settings.attachments)
    lines << QString("%1: %2").arg(QString::fromStdString(a.archive),
                                   QDir::toNativeSeparators(QString::fromStdString(a.file)));
  const QString text =
      QString("The report holds your description, the sender \"%1\" and these files:\n\n%2\n\nSend it to %3?")
          .arg(QString::fromStdString(settings.MailFrom), lines.join('\n'), QString::fromStdString(settings.MailAddr));
  return UiServices::Current().MessageBox(text, "Send Problem Report", UiServices::mkConfirmation,
                                          UiServices::mbYes | UiServices::mbNo) == UiServices::mbYes;
}

void mailReport(const QString& subject) {
  if (!contentsAccepted())
    return;
  kr::CrashReportSettings& settings = kr::CrashReportSettings::module();
  QStringList archives;
  for (const std::string& archive : settings.buildArchives(Data->LogPath.toStdString()))
    archives << QString::fromStdString(archive);
  QStringList arguments;
  std::vector<std::string> files;
  for (const QString& a : archives)
    files.push_back(a.toStdString());
  for (const std::string& argument : settings.mailArguments(subject.toStdString(), files))
    arguments << QString::fromStdString(argument);
  if (!UiServices::Current().StartProgram("xdg-email", arguments, Data->LogPath, nullptr))
    UiServices::Current().MessageBox(
        QString("No mail program could be started. The report was saved as:\n\n%1\n\nPlease send it to %2.")
            .arg(archives.join("\n"), QString::fromStdString(settings.MailAddr)),
        "Send Problem Report", UiServices::mkInformation, UiServices::mbOK);
}

} // namespace

void ActionSendReportExecute(QObject* sender, const QAction* actionSendReport) {
  if (!qobject_cast<QAction*>(sender))
    return;
  const TSetCursor busy;
  UiServices& ui = UiServices::Current();
  kr::Clock::current().sleepFor(kSettle);
  ui.ProcessEvents();
  Data->ReportKind = sender == actionSendReport ? 0 : 1;
  const bool comments = Data->ReportKind == 1;
  bool handled = true;
  const bool accepted = Data->PrepareProblemReport(nullptr, handled);
  ui.ProcessEvents();
  kr::Clock::current().sleepFor(kSettle);
  ui.ProcessEvents();
  if (!accepted)
    return;
  // The report's own files live only until they are in its archive.
  const QTemporaryDir staging;
  if (staging.isValid()) {
    const QString reportText = staging.filePath(kUserReportName);
    writeReportText(reportText);
    attachToReport(reportText);
    attachScreenshot(staging.path());
  }
  mailReport(comments ? "Kestrion 5 comments" : "Kestrion 5 problem report");
}

void ActionContactSupportExecute(QObject* sender, const QAction* actionSendReport) {
  if (QFile::exists(Data->ReportZipFile))
    QFile::remove(Data->ReportZipFile);
  ActionSendReportExecute(sender, actionSendReport);
}

void RegisterProblemReportHandler(TData& data) {
  kr::CrashReportSettings& settings = kr::CrashReportSettings::module();
  settings.handler = [&data](kr::CrashReport* report, bool& handled) { data.PrepareProblemReport(report, handled); };
  settings.MailAddr = data.Persistence->DirectReportEmailAddress.toStdString();
}

void OfferPendingCrashReport(TData& data) {
  // Only a regular file of a report's size is offered: a FIFO in its place
  // would hold the start for good.
  QByteArray text;
  QString refusal;
  if (!kr::readUserFile(data.LogPath + kCrashReportName, kMaxCrashReportBytes, text, refusal))
    return;
  kr::CrashReport report{text.toStdString(), {}};
  UiServices& ui = UiServices::Current();
  if (ui.MessageBox("Kestrion 5 stopped unexpectedly the last time it ran and wrote a crash report.\n\n"
                    "Would you like to send the crash report to the Kestrion 5 team?",
                    "Crash Report", UiServices::mkConfirmation,
                    UiServices::mbYes | UiServices::mbNo) != UiServices::mbYes)
    return;
  data.ReportKind = 0;
  bool handled = true;
  if (!data.PrepareProblemReport(&report, handled))
    return;
  mailReport("Kestrion 5 crash report");
}
