/*
 * Finds, protects, deletes and moves files, and wraps a few system services. FindFiles is the base
 * of the file operations: it splits a mask into folder and pattern and fills a list that
 * SetWriteProtect, ClearDirectory and MoveFiles then work through one file at a time. Because that
 * list is complete before the first file is touched, changes made on the way cannot disturb the
 * search. A file that fails does not end the loop. The remaining helpers keep no state of their
 * own between calls.
 */
#include "kr5/core/CommonUtilitySystem.h"

#include "kr5/core/CommonUtility.h"
#include "kr5/core/FoundFiles.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "krdll/api/krdll_defs.h"
#include "platform/sys/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <numeric>

namespace {

QString withDelimiter(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

bool isReadOnly(const QFileInfo& file) { return !(file.permissions() & QFileDevice::WriteOwner); }

// Copies source over target so that target is either the old or the new
// file, never half of one. A file cannot replace itself: when both names
// lead to the same file (the same folder written another way) nothing is
// copied, so the caller keeps the source.
bool copyReplacing(const QString& source, const QString& target) {
  namespace fs = std::filesystem;
  const fs::path to = target.toStdString();
  std::error_code ec;
  // When target does not exist yet, equivalent reports an error and returns false; copy_file then
  // resets ec, so a first copy goes ahead.
  if (fs::equivalent(source.toStdString(), to, ec))
    return false;
  // The partial copy lies in target's own folder, so the rename stays within one file system and
  // replaces target in a single step. Name.txt is first written as .Name.txt.moving.
  const fs::path part = to.parent_path() / ("." + to.filename().string() + ".moving");
  fs::copy_file(source.toStdString(), part, fs::copy_options::overwrite_existing, ec);
  if (!ec)
    fs::rename(part, to, ec);
  if (!ec)
    return true;
  std::error_code ignored;
  fs::remove(part, ignored);
  return false;
}

} // namespace

void FindFiles(const QString& fileMask, QStringList& list, bool fullPath, bool recurse,
               std::vector<TSearchRec>* records) {
  const QString folder = fileMask.left(fileMask.lastIndexOf('/') + 1);
  const QString pattern = fileMask.mid(folder.size());
  // A linked folder may lead back up the tree: the search does not follow it.
  const int options = kr::FileSearch::Hidden | (recurse ? kr::FileSearch::MatchingSubfolders : kr::FileSearch::None);
  for (const QString& found : findFiles(folder.isEmpty() ? QStringLiteral(".") : folder,
                                        pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern, options)) {
    // found is relative to the searched folder and may lead through subfolders, so
    // entry.fileName() is what yields the bare name.
    const QFileInfo entry(folder + found);
    list.append(fullPath ? folder + found : entry.fileName());
    if (records)
      records->push_back(
          TSearchRec{entry.lastModified(), entry.size(), isReadOnly(entry), entry.isHidden(), entry.fileName()});
  }
}

void SetWriteProtect(const QString& fileMask, bool protect, bool recurse, QStringList* list) {
  const TMethodLog log(CommonUtilityLogger(), "SetWriteProtect");
  const QString mask = fileMask.endsWith('/') ? fileMask + "*.*" : fileMask;
  QStringList found;
  FindFiles(mask, found, true, recurse);

  // Both are settled before the loop: the first path appended makes an empty list non-empty, and
  // testing it inside would turn collecting into selecting.
  const bool selected = list && !list->isEmpty();
  const bool collecting = list && list->isEmpty();
  if (selected)
    list->sort(Qt::CaseInsensitive);
  for (const QString& path : found) {
    if (selected && !list->contains(path, Qt::CaseInsensitive))
      continue;
    QFile file(path);
    const QFileInfo info(path);
    // A file already in the wanted state is skipped and so never enters the list, which keeps a
    // later reversal from touching it.
    if (isReadOnly(info) == protect)
      continue;
    // Protecting takes the write bit from everyone, while unprotecting gives it back to the owner
    // only.
    const QFileDevice::Permissions writable =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const bool changed = protect ? file.setPermissions(info.permissions() & ~writable)
                                 : file.setPermissions(info.permissions() | QFileDevice::WriteOwner);
    if (changed && collecting)
      list->append(path);
  }
}

int ClearDirectory(const QString& folder, const QString& fileMask, bool subfolders, int keep) {
  const TMethodLog log(
      CommonUtilityLogger(), "ClearDirectory",
      QString("ClearDirectory (Dir: %1, FileSpec: %2, SubDirs: %3").arg(folder, fileMask, subfolders ? "Yes" : "No"));
  QStringList files;
  std::vector<TSearchRec> records;
  FindFiles(withDelimiter(folder) + fileMask, files, true, subfolders, &records);

  std::vector<int> newestFirst(files.size());
  std::iota(newestFirst.begin(), newestFirst.end(), 0);
  std::stable_sort(newestFirst.begin(), newestFirst.end(),
                   [&](int a, int b) { return records[a].Time > records[b].Time; });
  int deleted = 0;
  // Goes from the oldest towards the newest and stops before the first keep entries. With five
  // files and keep 2, positions 4, 3 and 2 go; a negative keep counts as 0, and a keep of five or
  // more deletes nothing.
  for (int i = static_cast<int>(newestFirst.size()) - 1; i >= std::max(keep, 0); --i) {
    QFile::remove(files[newestFirst[i]]);
    ++deleted;
  }
  return deleted;
}

int MoveFiles(const QString& source, const QString& target, const QString& fileMask) {
  QStringList names;
  FindFiles(withDelimiter(source) + fileMask, names, false, false);
  // The names carry no folder, since subfolders are not searched, so the same name serves on both
  // sides. The source goes only once its copy has replaced the target.
  for (const QString& name : names)
    if (copyReplacing(withDelimiter(source) + name, withDelimiter(target) + name))
      QFile::remove(withDelimiter(source) + name);
  return static_cast<int>(names.size());
}

bool IsValidFileName(const QString& fileName) {
  const TMethodLog log(CommonUtilityLogger(), "IsValidFileName");
  static const QString forbidden = QStringLiteral("?[]/\\=+<>:;',*");
  if (fileName.isEmpty())
    return false;
  return std::none_of(fileName.begin(), fileName.end(),
                      [](QChar c) { return c.unicode() < 32 || c.unicode() > 127 || forbidden.contains(c); });
}

QString MakeTimeStampedFileName(const QString& fileName, const QString& separator, bool prefix, bool milliseconds) {
  // The clock is read once, so date, time and milliseconds belong to the same instant.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(kr::Clock::current().now().time_since_epoch());
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(ms.count());
  QString stamp = now.toString("yyyyMMdd") + separator + now.toString("hhmmss");
  const QString millis = now.toString("zzz");
  if (prefix)
    stamp += separator + (milliseconds ? millis + separator : QString());
  else
    stamp = separator + stamp + (milliseconds ? separator + millis : QString());

  const int namePart = fileName.lastIndexOf('/') + 1;
  QString result = fileName;
  if (prefix)
    return result.insert(namePart, stamp);
  // A dot before the name part belongs to a folder: in "a.b/Name" it is at 1 and the name starts
  // at 4, so the stamp goes to the end.
  const int dot = fileName.lastIndexOf('.');
  return dot >= namePart ? result.insert(dot, stamp) : result + stamp;
}

QString GetSpecialFolderLocation(TSpecialFolder folder) {
  const TMethodLog log(CommonUtilityLogger(), "GetSpecialFolderLocation");
  QStandardPaths::StandardLocation location;
  switch (folder) {
  // The current-user and all-users variants share a case because writableLocation yields the
  // user's own folder.
  case spfDesktop:
  case spfCurrentUserDesktop:
  case spfAllUsersDesktop:
    location = QStandardPaths::DesktopLocation;
    break;
  case spfMyDocuments:
  case spfAllUsersDocuments:
    location = QStandardPaths::DocumentsLocation;
    break;
  case spfStartMenuPrograms:
  case spfCurrentUserStartMenu:
  case spfAllUsersStartMenu:
  case spfAllUsersPrograms:
    location = QStandardPaths::ApplicationsLocation;
    break;
  case spfWindowsFonts:
    location = QStandardPaths::FontsLocation;
    break;
  case spfTemplates:
  case spfAllUsersTemplates:
    location = QStandardPaths::TemplatesLocation;
    break;
  case spfCurrentUserApplicationData:
  case spfCurrentUserLocalAppData:
    location = QStandardPaths::GenericDataLocation;
    break;
  case spfInternetCache:
    location = QStandardPaths::GenericCacheLocation;
    break;
  case spfMyPictures:
    location = QStandardPaths::PicturesLocation;
    break;
  case spfUserProfile:
    location = QStandardPaths::HomeLocation;
    break;
  default:
    return QString();
  }
  return QStandardPaths::writableLocation(location);
}

int ExecuteAndWait(const QString& program, const QString& parameters, int timeout) {
  const TMethodLog log(CommonUtilityLogger(), "ExecuteAndWait");
  const QFileInfo info(program);
  // A document is handed to the desktop's program for it, which may already
  // be running: there is no process of ours to wait for.
  if (info.isFile() && !info.isExecutable())
    return UiServices::Current().OpenDocument(info.absoluteFilePath()) ? 1 : 2;

  const QStringList arguments = QProcess::splitCommand(parameters);
  // A bare program name says nothing about its folder; absolutePath would give the current one, so
  // none is passed.
  const QString folder = program.contains('/') ? info.absolutePath() : QString();
  UiServices& ui = UiServices::Current();
  if (timeout < 0)
    return ui.StartProgram(program, arguments, folder, nullptr) ? 1 : 2;
  switch (ui.RunProgram(program, arguments, folder, timeout)) {
  case UiServices::prFinished:
    return 1;
  case UiServices::prNotStarted:
    return 2;
  case UiServices::prTimedOut:
    break;
  }
  return 3;
}

void GetSoftwareVersion(KrVersionNumber& version) {
  const TMethodLog log(CommonUtilityLogger(), "GetSoftwareVersion");
  version = KrVersionNumber{0, 0, 0, 0};
  // The version the program states of itself, "major.minor.release.build".
  const QStringList parts = QCoreApplication::applicationVersion().split('.');
  if (parts.size() != 4)
    return;
  // Collected aside first, so a part that is no number leaves version at zero rather than half
  // filled.
  KrWord numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = parts[i].toUInt(&ok);
    if (!ok)
      return;
  }
  version = KrVersionNumber{numbers[0], numbers[1], numbers[2], numbers[3]};
}

QString GetLastErrorText() {
  // Copied at once, because a later library call may change errno.
  const int code = errno;
  if (code == 0)
    return QString();
  char buffer[256];
  // This strerror_r returns the text's address, which need not be buffer, so the return value is
  // used.
  return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}
