#pragma once

#include "kr5/core/CommonUtility.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "platform/log/LogDestination.h"
#include "platform/log/LogFilter.h"
#include "platform/log/Logger.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>

class QObject;
class QWidget;

// The logging layer of KR5: hands out the module loggers, holds each module's
// switch (section "Objects" of "Logging.ini" in the log folder), filters every
// message and writes all of them into one daily log file
// "LogFile_YYYY_MM_DD.csl" in the log folder, of which the three newest are
// kept. The data module creates it first and deletes it last, and keeps it in
// the global FormCodeSite.
//
// A module obtains its logger once and gives it back when it ends:
//
//   Logger = FormCodeSite->GetCodeSiteObject("TFormPlot", "Plot Module", false, 0x57B12A);
//   ...
//   FormCodeSite->ReleaseCodeSiteObject(Logger);
//
// Registry and window calls belong to the user-interface thread; the loggers
// may be used from any thread.
class TFormCodeSite final : public kr::LogFilter {
public:
  // One row of the logging window's module list.
  struct ModuleRow {
    QString DisplayName;
    QString LoggerName;
    TColor Color = 0;
    bool Checked = false;
  };

  // logFolder ends with '/' (one is added when missing). The user check box
  // is shown only when onUserCheckBoxClick is given; onErrorLogged is called,
  // on the logging thread, for every error message while "Always Log Errors"
  // is on — it must not block or log.
  TFormCodeSite(const QString& logFolder, const QString& userCheckBoxCaption, const QString& userCheckBoxHint,
                std::function<void(bool)> onUserCheckBoxClick, std::function<void()> onErrorLogged);
  ~TFormCodeSite() override;
  TFormCodeSite(const TFormCodeSite&) = delete;
  TFormCodeSite& operator=(const TFormCodeSite&) = delete;

  // The logger of this name: the shared one for a pre-registered name
  // (compared without regard to case), else a new one whose switch is read
  // from "Logging.ini" (and written there from defaultEnabled when missing).
  // The caller never deletes it.
  TMyCodeSiteObject* GetCodeSiteObject(const QString& name, const QString& displayName, bool defaultEnabled,
                                       TColor color);
  // Makes the logger of this name one shared logger that lives as long as the
  // layer.
  void PreRegisterCodeSiteObject(const QString& name, const QString& displayName, bool defaultEnabled, TColor color);
  // Gives a logger back; the holder must not use it afterwards. Shared loggers
  // stay.
  void ReleaseCodeSiteObject(TMyCodeSiteObject* logger);
  // The send filter of every handed-out logger, run on the sending thread:
  // while "Always Log Errors" is on an error always passes (and is reported to
  // onErrorLogged); anything else passes when the sender's tag is exactly 1.
  void CodeSiteObjectSendMsg(const kr::Logger& sender, kr::LogKind kind, bool& cancel) {
    if (kind == kr::csmError && alwaysLogErrors_.load(std::memory_order_relaxed)) {
      cancel = false;
      if (onErrorLogged_)
        onErrorLogged_();
      return;
    }
    cancel = sender.Tag() != 1;
  }
  void Filter(const kr::Logger& sender, kr::LogKind kind, bool& cancel) override {
    CodeSiteObjectSendMsg(sender, kind, cancel);
  }
  // Writes the logger's switch ("1" when its tag is not 0) to "Logging.ini".
  void UpdateConfiguration(const TMyCodeSiteObject* logger);
  // Fills list with the names (without folder) of the ordinary files matching
  // the path pattern, sorted by name without regard to case. attributes 0
  // means ordinary files only, the one mask the program uses.
  void GetFileList(const QString& pattern, int attributes, QStringList& list);

  QString LogFolder() const { return logFolder_; }
  QString LogFileName() const { return logFileName_; }
  QString ConfigFileName() const { return configFileName_; }
  int KeepLogFiles() const { return keepLogFiles_; }
  bool AlwaysLogErrors() const { return alwaysLogErrors_.load(std::memory_order_relaxed); }
  const std::vector<ModuleRow>& ModuleRows() const { return rows_; }
  // The layer's own logger ("TFormCodeSite").
  TMyCodeSiteObject* Logger() const { return logger_; }
  // The logger of code that has no module of its own ("Generic (non-class)
  // functions"). It has no send filter: whatever it sends is written, whatever
  // the module switches and "Always Log Errors" say, and its errors do not
  // reach onErrorLogged. Usable from any thread; never released.
  TMyCodeSiteObject& DefaultLogger() { return defaultLogger_; }

  // The creator-defined check box ("DLL Logging" for the data module).
  QString UserCheckBoxCaption() const { return userCaption_; }
  QString UserCheckBoxHint() const { return userHint_; }
  bool UserCheckBoxEnabled() const { return static_cast<bool>(onUserCheckBoxClick_); }
  bool UserCheckBoxChecked() const { return userChecked_; }

  // Logging needs no separate tools here: the built-in writer counts as the
  // installed tools and log files open in the desktop's text viewer.
  bool ToolsInstalled() const { return toolsInstalled_; }
  bool InstallerPresent() const { return installerPresent_; }
  bool UninstallerPresent() const { return uninstallerPresent_; }
  bool FileViewerPresent() const { return fileViewerPresent_; }
  void CheckCodeSiteInstallation();
  bool InstallDispatcher();
  bool UnInstallDispatcher();
  // Lets the user pick a log file and opens it in the text viewer; says so
  // when no viewer can be started.
  void ViewLogFile(QWidget* parent = nullptr);
  // Shows the logging window modally. The window is a widget of the program's
  // top, so this is defined beside it (app/TFormLogging.cpp): only code that
  // links kr_shell may call it.
  int ShowModal(QWidget* parent = nullptr);

  // What the logging window's controls do; each change is stored at once.
  void SetModuleChecked(int row, bool checked);
  // Row -1 is the group row, which has no module: that is logged as an error
  // with the list's properties. Returns the colour to show.
  TColor SelectModule(int row, const QObject* list = nullptr);
  void SelectAll();
  void SelectNone();
  void SetAlwaysLogErrors(bool on);
  void SetDumpNumericData(bool on);
  void SetUserChecked(bool on);

private:
  using Entry = std::pair<QString, TMyCodeSiteObject*>;

  void writeSwitch(const QString& key, bool on);
  void sortRows();
  void logRunRecords(const char* format, kr::LogKind kind);
  void pruneLogFiles();
  void readSwitches();
  TMyCodeSiteObject* findPreRegistered(const QString& name) const;

  QString logFolder_;
  QString logFileName_;
  QString configFileName_;
  int keepLogFiles_ = 3;
  std::vector<Entry> loggers_;
  std::vector<Entry> preRegisteredLoggers_; // sorted by name, without regard to case
  kr::LogDestination logDestination_;
  TMyCodeSiteObject defaultLogger_;
  TMyCodeSiteObject* logger_ = nullptr;
  std::vector<ModuleRow> rows_;

  std::atomic<bool> alwaysLogErrors_{true};
  std::function<void()> onErrorLogged_;
  std::function<void(bool)> onUserCheckBoxClick_;
  QString userCaption_;
  QString userHint_;
  bool userChecked_ = true;

  bool toolsInstalled_ = false;
  bool installerPresent_ = false;
  bool fileViewerPresent_ = false;
  bool uninstallerPresent_ = false;
};

// The program's logging layer; null before the data module creates it and
// after it is deleted.
extern TFormCodeSite* FormCodeSite;
