#pragma once

#include "kr5/core/Data.h"
#include "kr5/core/TDataFileKeys.h"
#include "kr5/siggen/TSigGenInfo.h"
#include "krdll/api/krdll_defs.h"

#include <QByteArray>
#include <QEvent>
#include <QString>

#include <mutex>
#include <vector>

namespace kr {
struct CrashReport;
}
class Session;
class TAppPersistence;
class TFormADCPanel;
class TFormCodeSite;
class TFormMain;
class TFormMessage;
class TFormMessageTarget;
class TFormRoutingPanel;
class TFormSigGenPanel;
class TFormSignalControlPanel;
class TFormSigSrcPanel;
class TFormSplashScreen;
class TFrequencyUnits;
class THardware;
class TMyCodeSiteObject;
class TSetDockSiteState;
class TSLDataLink;
struct TPlotInfo;

// The data module: the folders, file names, data-file keys and shared
// objects that every unit of KR5 reaches through the global pointer Data.
// Created first and deleted last; its constructor sets up the logging layer,
// reads the settings and binds the board library, its destructor writes the
// settings and takes the logging layer down last.
class TData : public TDataFileKeys {
public:
  TData();
  ~TData();
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;

  // The data folder: KR5_DATA_DIR when it is set (overrideFolder), else a
  // folder under the documents folder named after the program's own folder,
  // so that each installation keeps its own settings, logs and data.
  static QString DataFolderFor(const QString& programPath, const QString& documentsFolder,
                               const QString& overrideFolder);
  // The program's folder, with a trailing '/': KR5_PROGRAM_DIR when it is set
  // (overrideFolder), else the folder of the running program's file. Tests
  // set it so that what they put beside the program stays out of the build
  // folder.
  static QString ProgramFolderFor(const QString& programFile, const QString& overrideFolder);

  // Each folder setter stores the folder with a trailing '/' (an empty
  // folder becomes a lone '/'); none checks or creates the folder.
  void SetChannelPath(const QString& path);
  void SetDataDumpPath(const QString& path);
  void SetDACDataPath(const QString& path);
  void SetExportPath(const QString& path);
  void SetImagePath(const QString& path);
  void SetImportPath(const QString& path);
  void SetPlotPath(const QString& path);
  void SetSigGenPath(const QString& path);
  void SetQuickAccessPath(const QString& path);
  // The quick-access folder's default, "Temp/" in the data folder, and its
  // making: missing folders are created, the default one with mode 0700.
  QString DefaultQuickAccessPath() const;
  void MakeQuickAccessFolder();

  // The settings record of generator index, 0 to GeneratorCount - 1.
  TSigGenUnitSettings* GetSigGenSettings(int index);

  // Help: whether the help document can be shown, and showing it at a topic
  // (an empty topic opens its first page).
  bool LoadHtmlHelp();
  void ShowHelpTopic(const QString& topic);
  // The logging window's "DLL Logging" box: switches the board library's
  // debug log (and so restarts the library's board handling).
  void DLLDebugModeCallback(bool on);
  // Called on whatever thread logged an error while errors are always
  // logged: tells the message target, which stops a running continuous
  // capture. It posts and never waits, so the logging thread cannot block on
  // the user-interface thread.
  void ErrorLoggedCallback();
  // Posts a message to the message target from any thread, without waiting;
  // false when there is none (before it is made, after it is gone). Threads
  // other than the user-interface thread address the target only this way,
  // so that none posts to a target that is being deleted.
  bool PostToMessageTarget(QEvent::Type message);
  // Lets the user describe a problem (or, with ReportKind 1, comment) and
  // prepares what the crash reporter sends: body, sender and attachments.
  // With a crash report, its sender fields are filled too. Returns whether
  // the user closed the editor with OK; resets ReportKind to 0.
  bool PrepareProblemReport(kr::CrashReport* report, bool& handled);

  // Folders, each ending with '/' except EEPROMPath.
  QString ProgramPath;
  QString DataPath;
  QString ChannelPath;
  QString DataDumpPath;
  QString DACDataPath;
  QString ConfigPath;
  QString LogPath;
  QString SigGenPath;
  QString ImagePath;
  QString ExportPath;
  QString ImportPath;
  QString PlotPath;
  QString QuickAccessPath;
  QString DataLogsPath; // an older folder whose files move to DataDumpPath at start
  QString HelpPath;
  QString VideosPath;
  QString EEPROMPath;
  QString DLLPath; // where the board library is loaded from

  // File names and texts.
  QString ProgramName;   // the program file's name without its extension
  QString IniFileName;   // the settings file
  QString DLLName;       // the board library's file name
  QByteArray DLLLogFile; // the board library's debug log, as the library takes it
  QString HelpFile;
  QString ReleaseNotesFile;
  QString UsersGuideFile;
  QString VideosFile;
  QString VideosURL;
  QString ReportZipFile;
  QString PatchRevFile;
  QString PatchRevText; // " {<first line of PatchRevFile>} ", or empty; ends the main window's caption
  QString RegistryPath;
  QString FFTLogFile;
  QString FFTReportFile;
  QString FFT2ToneLogFile;
  QString FFT2ToneReportFile;
  QString CookedDataFile; // %d: the channel number
  QString RawDataFile;
  QString DateFormat;
  QString NumberFormat0;
  QString NumberFormat1;
  QString NumberFormat3;
  QString DecimalSymbol;
  QString ThousandSeparator;
  // The display name of the report editor's logger, which is not pre-registered.
  QString ReportEditModuleName;

  // The last import and export files and the format of imported data.
  QString ExportFile;
  QString ImportFile;
  bool ImportFile2sComplement = false;
  double ImportFileSamplingRate = 0.0;
  int ImportFileSampleWidth = 0;

  QString KestrionURL; // the product's web page
  // The interface style: the number of one of the program's 15 styles.
  int AppStyle = 5;

  KrVersionNumber SoftwareVersion{};
  bool BetaVersion = false;
  int ReportKind = 0; // 0 problem report, 1 comments or suggestion
  // Set by the statistics logs once they wrote the current captured block,
  // cleared by the message target when the next block arrives.
  bool FFTStatsLogged = false;
  bool HelpLoaded = false;

  TSigGenInfo* SigGenInfo = nullptr;

  // The data module's own logger ("TData"); also logs the data-file type detection.
  TMyCodeSiteObject* Logger = nullptr;

  // Owned.
  // The one way the subsystems reach the top: made first, deleted last; the
  // shell connects its signals (the data module the captured blocks, the main
  // window the rest).
  Session* AppSession = nullptr;
  TAppPersistence* Persistence = nullptr;
  TSLDataLink* DataLink = nullptr;
  TFrequencyUnits* FreqUnits = nullptr;
  // Receives the news of other threads on the user-interface thread; they
  // reach it through PostToMessageTarget.
  TFormMessageTarget* MessageTarget = nullptr;
  std::vector<TPlotInfo*> PlotList; // the open plots, kept by the main window
  TSetDockSiteState* DockPanelList = nullptr;

  // Set by their owners; the data module only holds them.
  TFormMain* MainForm = nullptr;
  TFormMessage* MessageForm = nullptr;
  THardware* Hardware = nullptr;
  TFormSignalControlPanel* SignalControlPanel = nullptr;
  TFormRoutingPanel* RoutingPanel = nullptr;
  TFormSigSrcPanel* SigSrcPanel = nullptr;
  TFormADCPanel* ADCPanel = nullptr;
  TFormSplashScreen* SplashScreen = nullptr;

private:
  void construct();
  void tearDown();

  // The logging layer this data module created (none when one already
  // existed, as in a test that captures the log).
  TFormCodeSite* ownLoggingLayer_ = nullptr;
  // Held while MessageTarget is set or cleared and while a message is posted to it.
  std::mutex messageTargetMutex_;
};
