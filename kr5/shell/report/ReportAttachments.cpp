#include "kr5/shell/report/ReportAttachments.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/shell/report/TReportCopies.h"
#include "platform/crash/CrashReportSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

void attach(const QString& file, const QString& archive) {
  kr::CrashReportSettings::module().attachments.push_back({file.toStdString(), "", archive.toStdString(), ""});
}

} // namespace

void AddMadExceptAttachments(const QString& fileMask, bool clearFirst, TReportCopies& copies) {
  TMyCodeSiteObject* logger = CommonUtilityLogger();
  const TMethodLog log(logger, "AddMadExceptAttachments");
  kr::CrashReportSettings& settings = kr::CrashReportSettings::module();
  QStringList files;
  FindFiles(fileMask, files, true, true);
  if (clearFirst)
    settings.attachments.clear();
  for (const QString& path : files) {
    const QFileInfo info(path);
    if (path.contains(".zip")) {
      if (logger)
        logger->InfoFmt("Omitting %s from madExcept archive", path);
    } else if (path.contains(".csl")) {
      attach(path, info.completeBaseName() + ".zip");
    } else {
      const QString folderName = QFileInfo(info.path()).fileName();
      if (info.fileName().startsWith(folderName + "_") && copies.Contains(path)) {
        QFile::remove(path);
        copies.Remove(path);
        continue;
      }
      const QString copy = info.path() + "/" + folderName + "_" + info.fileName();
      if (logger)
        logger->InfoFmt("NewFileName = %s", copy);
      // A file of that name that no report made is the user's: it stays.
      const bool copyFree = !QFileInfo::exists(copy) || copies.Contains(copy);
      if (copyFree)
        QFile::remove(copy);
      if (copyFree && QFile::copy(path, copy)) {
        copies.Add(copy);
        attach(copy, "Report.zip");
      }
      attach(path, "Report.zip");
    }
  }
  copies.Save();
}
