#include "kr5/shell/report/ReportAttachments.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/shell/report/TReportCopies.h"
#include "platform/crash/CrashReportSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

void attach(const QString& file, const QString& sendAs, const QString& archive) {
  kr::CrashReportSettings::module().attachments.push_back(
      {file.toStdString(), sendAs.toStdString(), archive.toStdString(), ""});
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
  // Inside "Report.zip" a file keeps its folder: files of one name from
  // several folders stay apart.
  const QDir top(QFileInfo(fileMask).path());
  for (const QString& path : files) {
    const QFileInfo info(path);
    if (path.contains(".zip")) {
      if (logger)
        logger->InfoFmt("Omitting %s from madExcept archive", path);
    } else if (path.contains(".csl")) {
      attach(path, "", info.completeBaseName() + ".zip");
    } else if (copies.Contains(path)) {
      // Earlier reports placed copies beside the files they attached; the
      // report stores each file once, so such a copy is only cleared away.
      QFile::remove(path);
      copies.Remove(path);
    } else {
      attach(path, top.dirName() + '/' + top.relativeFilePath(path), "Report.zip");
    }
  }
  copies.Save();
}
