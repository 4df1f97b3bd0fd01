/*
 * Runs the logging layer around one log file that all loggers share. The constructor settles the
 * paths, opens the file, writes the start records through the default logger and only then gets
 * its own logger from the same GetCodeSiteObject that modules call, so code that can run earlier
 * tests logger_ for null. A logger's tag is its live switch and "Logging.ini" holds the stored
 * one; the window's rows mirror them by name. The destructor frees the shared loggers first, then
 * the remaining ones.
 */
#include "kr5/core/FormCodeSite.h"

#include "kr5/core/DumpNumericData.h"
#include "kr5/core/FoundFiles.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "platform/log/SystemReport.h"
#include "platform/sys/Clock.h"
#include "platform/ui/IniFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <chrono>

TFormCodeSite* FormCodeSite = nullptr;

namespace {

constexpr char ObjectsSection[] = "Objects";
// This key and the two below share their section with the logger names, so no logger may be
// registered under one of them.
constexpr char ErrorLoggingKey[] = "Error Logging";
constexpr char UserCheckBoxKey[] = "UserCheckBox";
constexpr char DataDumpKey[] = "Data Dump";

QDateTime localNow() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(kr::Clock::current().now().time_since_epoch()).count();
  // The result is in local time, so the log file's date is the user's day, not the UTC one.
  return QDateTime::fromMSecsSinceEpoch(ms);
}

std::string text(const QString& s) { return s.toStdString(); }

} // namespace

TFormCodeSite::TFormCodeSite(const QString& logFolder, const QString& userCheckBoxCaption,
                             const QString& userCheckBoxHint, std::function<void(bool)> onUserCheckBoxClick,
                             std::function<void()> onErrorLogged)
    : logFolder_(logFolder), onErrorLogged_(std::move(onErrorLogged)),
      onUserCheckBoxClick_(std::move(onUserCheckBoxClick)), userCaption_(userCheckBoxCaption),
      userHint_(userCheckBoxHint) {
  // An empty folder stays empty: a slash added to it would point at the root of the file system.
  if (!logFolder_.isEmpty() && !logFolder_.endsWith(u'/'))
    logFolder_ += u'/';
  configFileName_ = logFolder_ + QStringLiteral("Logging.ini");
  // The name keeps the start date even when the run passes midnight.
  const QDate today = localNow().date();
  // Zero padding turns month 3 and day 7 into "03_07", so sorting the names also sorts the files
  // by date; pruneLogFiles depends on that.
  logFileName_ = QString::asprintf("%sLogFile_%4.4d_%2.2d_%2.2d.csl", qUtf8Printable(logFolder_), today.year(),
                                   today.month(), today.day());

  CheckCodeSiteInstallation();

  const QFileInfo file(logFileName_);
  logDestination_.SetLogFile(text(logFolder_), text(file.fileName()));
  logDestination_.SetMaxSize(0);
  logDestination_.SetMaxParts(0);
  logDestination_.SetLogFileActive(true);
  defaultLogger_.SetDestination(&logDestination_);

  // Without a log folder the run goes on without a file.
  if (!QDir().mkpath(logFolder_))
    logDestination_.SetLogFileActive(false);

  defaultLogger_.SetCategory("Generic (non-class) functions");
  defaultLogger_.SetCategoryColor(0x000000);
  defaultLogger_.SetCategoryFontColor(0xC0C0C0);

  // These records go through defaultLogger_, as logger_ is not made yet.
  logRunRecords("New program run at %s on %s", kr::csmAppStartSeparator);

  logger_ = GetCodeSiteObject("TFormCodeSite", "Logging Module", false, 0xABC4D6);
  logger_->EnterMethod("FormCodeSite constructor");

  // Part counts of 0 and 1 both keep 3 files; a count of 2 would keep 6.
  keepLogFiles_ = 3 * std::max(1, logDestination_.MaxParts());
  if (QDir(logFolder_).exists())
    pruneLogFiles();

  readSwitches();
  logger_->ExitMethod("FormCodeSite constructor");
}

TFormCodeSite::~TFormCodeSite() {
  logger_->Info("FormCodeSite destructor");
  UiServices::Current().ProcessEvents();
  kr::Clock::current().sleepFor(std::chrono::milliseconds(100));

  // A shared logger is in both lists. Taking it out of loggers_ before the delete keeps the last
  // loop from deleting it a second time.
  for (const Entry& entry : preRegisteredLoggers_) {
    logger_->InfoFmt("Deleting PreRegistered CodeSiteLog object for %s", entry.first);
    std::erase_if(loggers_, [&](const Entry& e) { return e.second == entry.second; });
    delete entry.second;
  }
  preRegisteredLoggers_.clear();

  // defaultLogger_ is a member and not in either list, so it can still write here.
  logRunRecords("Exiting program at %s on %s", kr::csmInfo);

  // Loggers their holders never gave back are freed here too, the layer's own
  // among them.
  for (const Entry& entry : loggers_)
    delete entry.second;
  loggers_.clear();
  logger_ = nullptr;
}

// The format must hold two %s, the first for the time and the second for the date.
void TFormCodeSite::logRunRecords(const char* format, kr::LogKind kind) {
  const QDateTime now = localNow();
  const QLocale locale = QLocale::system();
  const QString time = locale.toString(now.time(), QLocale::LongFormat);
  const QString date = locale.toString(now.date(), QLocale::ShortFormat);
  // Without an application object both texts stay empty, and the record below reads "Version: KR5
  // (unknown)".
  const bool application = QCoreApplication::instance() != nullptr;
  const QString program = application ? QCoreApplication::applicationFilePath() : QString();
  const QString version = application ? QCoreApplication::applicationVersion() : QString();

  defaultLogger_.Separator();
  defaultLogger_.Separator();
  defaultLogger_.Send(kind, QString::asprintf(format, qUtf8Printable(time), qUtf8Printable(date)).toStdString());
  // Passing both values to one arg call replaces the markers in a single pass, so a "%2" inside
  // the program path is left alone.
  defaultLogger_.Send(kr::csmVersionInfo, text(QStringLiteral("Version: %1 %2")
                                                   .arg(program.isEmpty() ? QStringLiteral("KR5") : program,
                                                        version.isEmpty() ? QStringLiteral("(unknown)") : version)));
  defaultLogger_.Send(kr::csmSystemInfo, kr::SystemInfoText());
  defaultLogger_.Send(kr::csmMemoryStatus, kr::MemoryStatusText());
  defaultLogger_.Send(kr::csmMemoryStatus, kr::HeapStatusText());
  defaultLogger_.Separator();
  defaultLogger_.Separator();
}

TMyCodeSiteObject* TFormCodeSite::findPreRegistered(const QString& name) const {
  for (const Entry& entry : preRegisteredLoggers_)
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
      return entry.second;
  return nullptr;
}

TMyCodeSiteObject* TFormCodeSite::GetCodeSiteObject(const QString& name, const QString& displayName,
                                                    bool defaultEnabled, TColor color) {
  // For a shared name the display name, default and colour passed in are ignored; the first
  // registration decided them.
  if (TMyCodeSiteObject* shared = findPreRegistered(name)) {
    sortRows();
    return shared;
  }
  if (logger_)
    logger_->InfoFmt("Creating CodeSiteLog object for %s", name);

  auto* logger = new TMyCodeSiteObject;
  logger->SetDestination(&logDestination_);
  // The category doubles as the registry name: ReleaseCodeSiteObject and UpdateConfiguration read
  // it back to find the shared entry and the ini key.
  logger->SetCategory(text(name));
  logger->SetCategoryColor(color);
  // The logger calls back into this object for its messages, so the layer has to outlive it.
  logger->SetSendFilter(this);
  // A name that is not shared gets another entry on each call, so loggers_ can hold several
  // loggers of one name.
  loggers_.emplace_back(name, logger);

  kr::IniFile ini(text(configFileName_));
  // -1 stands for a missing key. A stored value of 0 or more becomes the tag unchanged: 2 would
  // leave the module off, since the filter passes only a tag of exactly 1.
  const int value = ini.ReadInteger(ObjectsSection, text(name), -1);
  if (value < 0) {
    ini.WriteString(ObjectsSection, text(name), defaultEnabled ? "1" : "0");
    logger->SetTag(defaultEnabled ? 1 : 0);
    // The tag is already set, so a failed save costs only the stored default, not the logger.
    try {
      ini.UpdateFile();
    } catch (const kr::IniFileError& e) {
      if (logger_)
        logger_->ErrorFmt("TFormCodeSite::GetCodeSiteObject: %s", e.what());
    }
  } else {
    logger->SetTag(value);
  }

  // Rows are matched by display name and stay when a logger is released, so a module that comes
  // back finds its old row.
  const bool listed =
      std::any_of(rows_.begin(), rows_.end(), [&](const ModuleRow& row) { return row.DisplayName == displayName; });
  if (!listed)
    rows_.push_back(ModuleRow{displayName, name, color, logger->Tag() == 1});
  sortRows();
  return logger;
}

void TFormCodeSite::PreRegisterCodeSiteObject(const QString& name, const QString& displayName, bool defaultEnabled,
                                              TColor color) {
  if (logger_)
    logger_->InfoFmt("PreRegistering CodeSiteLog object for %s", name);
  TMyCodeSiteObject* logger = GetCodeSiteObject(name, displayName, defaultEnabled, color);
  if (findPreRegistered(name))
    return;
  // The search must ignore case just as the list's order does, or the insertion point would break
  // that order.
  const auto at = std::lower_bound(
      preRegisteredLoggers_.begin(), preRegisteredLoggers_.end(), name,
      [](const Entry& entry, const QString& key) { return entry.first.compare(key, Qt::CaseInsensitive) < 0; });
  preRegisteredLoggers_.insert(at, Entry(name, logger));
}

void TFormCodeSite::ReleaseCodeSiteObject(TMyCodeSiteObject* logger) {
  // The layer's own logger lives as long as the layer.
  if (!logger || logger == logger_ || findPreRegistered(QString::fromStdString(logger->Category())))
    return;
  const auto at = std::find_if(loggers_.begin(), loggers_.end(), [&](const Entry& e) { return e.second == logger; });
  // Only a logger this layer handed out is freed.
  if (at == loggers_.end())
    return;
  // This line reads the logger's category, so it has to come before the delete.
  logger_->InfoFmt("Destroying CodeSite Object \"%s\"", logger->Category());
  loggers_.erase(at);
  delete logger;
}

void TFormCodeSite::writeSwitch(const QString& key, bool on) {
  kr::IniFile ini(text(configFileName_));
  ini.WriteString(ObjectsSection, text(key), on ? "1" : "0");
  // A failed save is logged and goes no further; the change still holds for this run.
  try {
    ini.UpdateFile();
  } catch (const kr::IniFileError& e) {
    if (logger_)
      logger_->ErrorFmt("TFormCodeSite: %s", e.what());
  }
}

void TFormCodeSite::UpdateConfiguration(const TMyCodeSiteObject* logger) {
  if (logger)
    writeSwitch(QString::fromStdString(logger->Category()), logger->Tag() != 0);
}

void TFormCodeSite::GetFileList(const QString& pattern, int attributes, QStringList& list) {
  list.clear();
  // The program asks only for ordinary files (mask 0): no folders, no hidden
  // entries.
  Q_UNUSED(attributes);
  // The pattern is split at its last slash: "/logs/LogFile_*.csl" searches folder "/logs" for
  // "LogFile_*.csl".
  const QFileInfo info(pattern);
  list = findFiles(info.path(), info.fileName());
  if (logger_)
    logger_->StringList("File list", list);
}

void TFormCodeSite::pruneLogFiles() {
  QStringList files;
  GetFileList(logFolder_ + QStringLiteral("LogFile_*.csl"), 0, files);
  files.sort(Qt::CaseInsensitive);
  logger_->StringList("Log file list before prune", files);
  // The oldest name comes first, so with 5 files and a limit of 3 the two oldest go. Each name
  // leaves the list even when its file could not be removed, which guarantees that the loop ends.
  while (files.size() > keepLogFiles_) {
    const QString path = logFolder_ + files.first();
    logger_->InfoFmt("Deleting %s", path);
    QFile::remove(path);
    files.removeFirst();
  }
  logger_->StringList("Log file list after prune", files);
}

void TFormCodeSite::readSwitches() {
  const kr::IniFile ini(text(configFileName_));
  // Relaxed order is enough because the flag guards no other data; logging threads only need its
  // value.
  alwaysLogErrors_.store(ini.ReadBool(ObjectsSection, ErrorLoggingKey, true), std::memory_order_relaxed);
  userChecked_ = ini.ReadBool(ObjectsSection, UserCheckBoxKey, true);
  DumpNumericData = ini.ReadBool(ObjectsSection, DataDumpKey, false);
}

// SetModuleChecked and SelectModule take positions in this order, so a row number held by a caller
// may name another module once a row has been added.
void TFormCodeSite::sortRows() {
  std::stable_sort(rows_.begin(), rows_.end(), [](const ModuleRow& a, const ModuleRow& b) {
    return a.DisplayName.compare(b.DisplayName, Qt::CaseInsensitive) < 0;
  });
}

void TFormCodeSite::CheckCodeSiteInstallation() {
  // The writer is built in and log files open in the desktop's text viewer:
  // there is nothing to install, look up or remove.
  toolsInstalled_ = true;
  installerPresent_ = false;
  fileViewerPresent_ = true;
  uninstallerPresent_ = false;
}

bool TFormCodeSite::InstallDispatcher() {
  // There is no installer to run.
  logger_->Info("InstallDispatcher");
  return false;
}

bool TFormCodeSite::UnInstallDispatcher() {
  logger_->Info("UnInstallDispatcher");
  return false;
}

void TFormCodeSite::ViewLogFile(QWidget* parent) {
  const QString file =
      UiServices::Current().GetOpenFileName(parent, QString(), logFileName_, QStringLiteral("Log Files (*.csl)"));
  if (file.isEmpty())
    return;
  logger_->InfoFmt("%s \"%s\"", "Text viewer", file);
  // The desktop reports a missing viewer only on standard error.
  if (!UiServices::Current().OpenDocument(file)) {
    const QString text = QStringLiteral("No viewer could be started to show\n%1").arg(file);
    logger_->ErrorFmt("%s", text);
    UiServices::Current().MessageBox(text, QStringLiteral("View Log File"), UiServices::mkError, UiServices::mbOK);
  }
}

void TFormCodeSite::SetModuleChecked(int row, bool checked) {
  if (row < 0 || row >= static_cast<int>(rows_.size()))
    return;
  ModuleRow& module = rows_[static_cast<std::size_t>(row)];
  // The first match only serves the log record; the loop below sets every logger of that name.
  const auto first =
      std::find_if(loggers_.begin(), loggers_.end(), [&](const Entry& e) { return e.first == module.LoggerName; });
  if (first != loggers_.end())
    logger_->Object("CodeSite object", *first->second);
  logger_->InfoFmt("CodeSite object %s has been %s", module.LoggerName, checked ? "enabled" : "disabled");
  for (const Entry& entry : loggers_)
    if (entry.first == module.LoggerName)
      entry.second->SetTag(checked ? 1 : 0);
  module.Checked = checked;
  // Stored even when the module has no logger at the moment; its next GetCodeSiteObject call then
  // reads this value.
  writeSwitch(module.LoggerName, checked);
}

TColor TFormCodeSite::SelectModule(int row, const QObject* list) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) {
    logger_->Error("CS NULL");
    logger_->Object("Outlook object", list);
    return 0;
  }
  return rows_[static_cast<std::size_t>(row)].Color;
}

void TFormCodeSite::SelectAll() {
  for (const Entry& entry : loggers_) {
    entry.second->SetTag(1);
    UpdateConfiguration(entry.second);
  }
  // These two setters also store their keys, and SetUserChecked calls the creator's callback.
  SetAlwaysLogErrors(true);
  SetUserChecked(true);
  for (ModuleRow& row : rows_)
    row.Checked = true;
}

void TFormCodeSite::SelectNone() {
  for (const Entry& entry : loggers_) {
    entry.second->SetTag(0);
    UpdateConfiguration(entry.second);
  }
  // Error logging and the user check box keep their state here, so errors still pass while "Always
  // Log Errors" is on.
  SetDumpNumericData(false);
  for (ModuleRow& row : rows_)
    row.Checked = false;
}

void TFormCodeSite::SetAlwaysLogErrors(bool on) {
  alwaysLogErrors_.store(on, std::memory_order_relaxed);
  writeSwitch(ErrorLoggingKey, on);
}

void TFormCodeSite::SetDumpNumericData(bool on) { DumpNumericData = on; }

void TFormCodeSite::SetUserChecked(bool on) {
  userChecked_ = on;
  writeSwitch(UserCheckBoxKey, on);
  // The callback comes last, so it already finds the new state in UserCheckBoxChecked.
  if (onUserCheckBoxClick_)
    onUserCheckBoxClick_(on);
}
