#include "kr5/shell/TData.h"

#include "kr5/acquisition/TFormDLLLoad.h"
#include "kr5/acquisition/TFormMessageTarget.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/CommonUtilitySystem.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/SharedConstants.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/TSetDockSiteState.h"
#include "kr5/core/UiServices.h"
#include "kr5/core/Utility.h"
#include "kr5/shell/NewPlotWindow.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TSLDataLink.h"
#include "kr5/shell/report/ProblemReportActions.h"
#include "platform/sys/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <exception>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace {

TSigGenInfo sigGenInfo;

constexpr TColor rgb(int red, int green, int blue) {
  return static_cast<TColor>(red) | static_cast<TColor>(green) << 8 | static_cast<TColor>(blue) << 16;
}

struct ModuleLogger {
  const char* name;
  const char* displayName;
  TColor color;
};

// The module loggers that every unit of the same name shares, in the order
// they are registered; all are off until the user switches them on.
constexpr ModuleLogger PreRegisteredLoggers[] = {
    {"TFormADCPanel", "ADC Panel Module", rgb(51, 172, 166)},
    {"TFormAnnotationEdit", "Annotation Edit Module", rgb(163, 174, 0)},
    {"TFormBitEditor", "Bit Field Editor Module", rgb(255, 200, 187)},
    {"TFormImportASCIIData", "Import ASCII Data Module", rgb(234, 204, 201)},
    {"TASCIIImport", "Import ASCII Data Thread", rgb(234, 204, 201)},
    {"TFormDLLLoad", "DLL Load Module", rgb(89, 166, 130)},
    {"TFormFFTReadouts", "FFT Readouts Panel Module", rgb(254, 148, 164)},
    {"TFormACPRReadouts", "ACPR Readouts Panel Module", rgb(125, 217, 250)},
    {"TFormFFTControls", "FFT Controls Panel Module", rgb(184, 59, 200)},
    {"THardware", "Hardware Interface Module", rgb(185, 129, 109)},
    {"TFormHistogramReadouts", "Histogram Readouts Panel Module", rgb(254, 148, 164)},
    {"TFormInfoEdit", "Information Edit Module", rgb(163, 174, 0)},
    {"TFormINLDNLReadouts", "INL & DNL Readouts Panel Module", rgb(254, 148, 164)},
    {"TFormOpenChannelDialog", "Open Channel Data Module", rgb(214, 0, 171)},
    {"TFormOpenDACDataDialog", "Open DAC Data Module", rgb(214, 0, 171)},
    {"TFormOpenPlotDialog", "Open Plot Data Module", rgb(214, 0, 171)},
    {"TFormOpenSigGenDialog", "Open SigGen Data Module", rgb(214, 0, 171)},
    {"TFormPlot", "Plot Module", rgb(42, 177, 87)},
    {"TFormPlotChannel", "Plot Channel Module", rgb(206, 224, 251)},
    {"TFormPlotChannelsPanel", "Plot Channels Panel Module", rgb(206, 224, 251)},
    {"TFormPlotReadoutsPanel", "Plot Readouts Panel Module", rgb(254, 148, 164)},
    {"TFormRegisterDataLoad", "Register Data Load Module", rgb(231, 255, 249)},
    {"TFormRegisterDataSave", "Register Data Save Module", rgb(231, 255, 249)},
    {"TRegisterUtility", "Register Utility Module", rgb(159, 112, 238)},
    {"TExternalTools", "External Tools Module", rgb(240, 233, 224)},
    {"TFormRegisterInterface", "Register Interface Module", rgb(254, 161, 60)},
    {"TFormRoutingPanel", "Routing Panel Module", rgb(68, 255, 124)},
    {"TFormRoutingUnit", "Routing Unit Module", rgb(203, 255, 123)},
    {"TFormTimeDomainReadouts", "Time Domain Readouts Panel Module", rgb(254, 148, 164)},
    {"TFormSigGenPanel", "SigGen Control Panel Module", rgb(255, 255, 72)},
    {"TFormSigGenUnit", "SigGen Unit Module", rgb(200, 158, 78)},
    {"TFormSignalControlPanel", "Signal Control Panel Module", rgb(166, 91, 89)},
    {"TFormSigSrcPanel", "Signal Source Panel Module", rgb(140, 154, 200)},
    {"TFormWebUpdate", "Web Update Module", rgb(237, 100, 18)},
    {"TReadThread", "Read Thread Module", rgb(150, 250, 220)},
    {"TFFT", "FFT Module", rgb(248, 191, 253)},
    {"TWindowedDFTResults", "Windowed DFT Results Module", rgb(233, 209, 241)},
    {"TAveragedDFTResults", "Averaged DFT Results Module", rgb(233, 209, 241)},
    {"TFreqData1tAnalysisResults", "Freq Data 1 Tone Analysis Module", rgb(233, 209, 241)},
    {"TFreqData2tAnalysisResults", "Freq Data 2 Tone Analysis Module", rgb(233, 209, 241)},
    {"FFTFunctions", "FFT Functions Module", rgb(226, 215, 227)},
    {"TFormFFT2ToneReadouts", "FFT 2 Tone Readouts Panel Module", rgb(254, 148, 164)},
    {"TFormHardwareAccessPanel", "Hardware Access Panel Module", rgb(185, 129, 109)},
    {"TFormHardwareError", "Hardware Error Module", rgb(159, 112, 238)},
    {"TFormMessageTarget", "Message Target Form", rgb(125, 217, 250)},
    {"Persistence", "Persistence Module", rgb(212, 175, 119)},
};

QString withDelimiter(const QString& path) { return path.endsWith('/') ? path : path + '/'; }

QString runningProgram() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? QString() : QString::fromStdString(exe.string());
}

// The first line of the patch-revision file, at most 99 characters; empty
// when the file is missing or unreadable.
QString firstLineOf(const QString& fileName) {
  int fd = -1;
  if (!kr::OpenRegularFile(QFile::encodeName(fileName).toStdString(), fd).ok())
    return QString();
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return QString();
  }
  QByteArray line = file.readLine(100);
  const qsizetype end = line.indexOf('\n');
  if (end >= 0)
    line.truncate(end);
  if (line.endsWith('\r'))
    line.chop(1);
  return QString::fromUtf8(line);
}

} // namespace

QString TData::DataFolderFor(const QString& programPath, const QString& documentsFolder,
                             const QString& overrideFolder) {
  if (!overrideFolder.isEmpty())
    return withDelimiter(overrideFolder);
  const QString documents = withDelimiter(documentsFolder);
  QString programFolder = programPath;
  if (programFolder.endsWith('/'))
    programFolder.chop(1);
  // A program in the root folder has no folder name of its own.
  const QString name = programFolder.mid(programFolder.lastIndexOf('/') + 1);
  if (name.isEmpty())
    return documents + "Tarvex/Kestrion5/";
  return documents + "Tarvex/" + name + "/" + DataDir;
}

QString TData::ProgramFolderFor(const QString& programFile, const QString& overrideFolder) {
  return withDelimiter(overrideFolder.isEmpty() ? QFileInfo(programFile).absolutePath() : overrideFolder);
}

TData::TData() {
  Data = this;
  setNumericDumpFolder(&DataDumpPath);
  // Whatever the constructor created is taken down again when a step throws,
  // as the destructor would.
  try {
    construct();
  } catch (...) {
    tearDown();
    throw;
  }
}

void TData::construct() {
  AppSession = new Session();
  GetSoftwareVersion(SoftwareVersion);
  BetaVersion = false;
  const QFileInfo program(runningProgram());
  ProgramPath = ProgramFolderFor(program.filePath(), qEnvironmentVariable("KR5_PROGRAM_DIR"));
  ProgramName = program.completeBaseName();
  DataPath =
      DataFolderFor(ProgramPath, GetSpecialFolderLocation(spfAllUsersDocuments), qEnvironmentVariable("KR5_DATA_DIR"));

  ReportKind = 0;
  LogPath = DataPath + LogFilesDir;

  // A logging layer that already exists (one a test captures the log with)
  // stays in charge; the data module then neither replaces nor deletes it.
  if (!FormCodeSite) {
    ownLoggingLayer_ = new TFormCodeSite(
        LogPath, "DLL Logging", "Check to enable DLL logging", [this](bool on) { DLLDebugModeCallback(on); },
        [this] { ErrorLoggedCallback(); });
    FormCodeSite = ownLoggingLayer_;
  }

  Logger = FormCodeSite->GetCodeSiteObject("TData", "Data Module", false, 0xFF84E0);
  FileTypeLogger = Logger;
  Logger->EnterMethod("TData constructor");

  DLLName = "libkrdll.so";
  DLLPath = ProgramPath;
  EEPROMPath = ProgramPath + "eeprom";
  HelpPath = ProgramPath + HelpDir;
  VideosPath = ProgramPath + HelpVideosDir;
  DataLogsPath = DataPath + DataLogsDir;
  SetDataDumpPath(DataPath + DataDumpsDir);
  SetPlotPath(DataPath + PlotDataDir);
  SetChannelPath(DataPath + ChannelDataDir);
  SetDACDataPath(DataPath + DACDataDir);
  ConfigPath = DataPath + ConfigDir;
  SetSigGenPath(DataPath + SigGenDataDir);
  SetImagePath(DataPath + ImagesDir);
  SetExportPath(DataPath + ExportsDir);
  SetImportPath(DataPath + ImportsDir);
  SetQuickAccessPath(DataPath + QuickAccessDir);
  IniFileName = ConfigPath + ProgramName + ".ini";

  FFTLogFile = "FFTLog.csv";
  FFTReportFile = "FFTLog.txt";
  FFT2ToneLogFile = "2ToneFFTLog.csv";
  FFT2ToneReportFile = "2ToneFFTLog.txt";
  VideosFile = VideosPath + "screencasts.htm";
  ReleaseNotesFile = ProgramPath + "ReleaseNotes.rtf";
  UsersGuideFile = ProgramPath + "KR5SoftwareUsersGuide.pdf";
  DateFormat = "dd mmm yyyy";
  DLLLogFile = QFile::encodeName(LogPath + "DLLLog.txt");
  RegistryPath = "/Tarvex/Kestrion 5";
  ReportZipFile = LogPath + "Report.zip";
  PatchRevFile = ProgramPath + "_patch_rev.txt";
  VideosURL = "https://www.tarvex.example/kestrion5/videos";
  ReportEditModuleName = "Report & Suggestion Editor Module";
  for (const ModuleLogger& module : PreRegisteredLoggers)
    FormCodeSite->PreRegisterCodeSiteObject(module.name, module.displayName, false, module.color);

  DecimalSymbol = ".";
  ThousandSeparator = ",";
  const QLocale locale = QLocale::system();
  if (!locale.decimalPoint().isEmpty())
    DecimalSymbol = locale.decimalPoint();
  else
    Logger->Error("Can't retrieve localized decimal symbol.");
  if (!locale.groupSeparator().isEmpty())
    ThousandSeparator = locale.groupSeparator();
  else
    Logger->Error("Can't retrieve localized separator symbol.");
  Logger->InfoFmt("Decimal Symbol:   %s", DecimalSymbol);
  Logger->InfoFmt("Separator Symbol: %s", ThousandSeparator);

  InitializeUtilityModule();
  InitializeCommonUtilityModule();

  // A folder that cannot be created is passed over: whoever writes into it
  // later reports its own failure.
  for (const QString& folder : {DataPath, PlotPath, ChannelPath, HelpPath, ConfigPath, LogPath, ImagePath, ExportPath,
                                ImportPath, SigGenPath, DataDumpPath})
    QDir().mkpath(folder);
  MakeQuickAccessFolder();

  DeleteOldFiles(DataDumpPath + "*.*", 1.0, false);

  if (QDir(DataLogsPath).exists()) {
    try {
      MoveFiles(DataLogsPath, DataDumpPath, "*.*");
      QDir().rmdir(DataLogsPath); // a folder that cannot be removed stays
    } catch (const std::exception&) {
      Logger->ErrorFmt("Failed to delete directory: %s", DataLogsPath);
    }
  }

  sigGenInfo.GeneratorCount = TSigGenInfo::MaxGenerators;
  SigGenInfo = &sigGenInfo;

  // Reads the settings file at once and may replace folders through the setters.
  Persistence = new TAppPersistence();
  RegisterProblemReportHandler(*this);
  DataLink = new TSLDataLink();
  // The readout panels of every plot hear the data link's override through
  // the Session.
  QObject::connect(DataLink, &TSLDataLink::samplingRateOverrideChanged, AppSession,
                   &Session::samplingRateOverrideChanged);
  QObject::connect(DataLink, &TSLDataLink::overriddenSamplingRateChanged, AppSession,
                   &Session::overriddenSamplingRateChanged);
  ConnectPlotRequests(*AppSession);
  // A captured block enters the processing graph through the data link; the
  // statistics logs write once per block.
  QObject::connect(AppSession, &Session::blockCaptured, AppSession,
                   [this](const kr::RealBuffer& block, double samplingRate) {
                     FFTStatsLogged = false;
                     if (DataLink)
                       DataLink->SendCapturedBlock(block, samplingRate);
                   });
  FreqUnits = new TFrequencyUnits(Persistence->FrequencyUnits);

  MainForm = nullptr;
  SplashScreen = nullptr;
  RoutingPanel = nullptr;
  ADCPanel = nullptr;

  CookedDataFile = "Channel_%d_Cooked_Data.txt";
  RawDataFile = "Channel_%d_Raw_Data.txt";
  NumberFormat0 = "%0.0n";
  NumberFormat1 = "%0.1n";
  NumberFormat3 = "%0.3n";

  DockPanelList = new TSetDockSiteState();

  KR5DLL = new TFormDLLLoad(DLLPath + DLLName);
  {
    auto* const target = new TFormMessageTarget(*AppSession);
    const std::lock_guard lock(messageTargetMutex_);
    MessageTarget = target;
  }

  // Nothing is called through an incomplete binding: the program entry
  // reports the loader's failure and closes the program.
  if (KR5DLL->Bound()) {
    KR5DLL->KrDebugModuleSetOutputFilename(DLLLogFile.data());
    DLLDebugModeCallback(FormCodeSite->UserCheckBoxChecked());
  }

  HelpFile = HelpPath + "Help.chm";
  if (QFileInfo::exists(HelpFile))
    HelpLoaded = LoadHtmlHelp();

  PatchRevText.clear();
  const QString patchRevision = firstLineOf(PatchRevFile);
  if (!patchRevision.isEmpty())
    PatchRevText = QString(" {%1} ").arg(patchRevision);

  Logger->ExitMethod("TData constructor");
}

TData::~TData() { tearDown(); }

void TData::tearDown() {
  if (Logger)
    Logger->EnterMethod("TData destructor");

  delete DockPanelList;
  DockPanelList = nullptr;
  // The data link hands its overriding rate to the settings before they are
  // written.
  delete DataLink;
  DataLink = nullptr;
  // Deleting the settings object writes the settings file; it reads the
  // frequency unit from FreqUnits, which still exists.
  delete Persistence;
  Persistence = nullptr;
  PlotList.clear();
  // Once the pointer is cleared under the lock, no other thread is posting to
  // the target or will post to it.
  TFormMessageTarget* target = nullptr;
  {
    const std::lock_guard lock(messageTargetMutex_);
    target = std::exchange(MessageTarget, nullptr);
  }
  delete target;
  delete FreqUnits;
  FreqUnits = nullptr;

  FinalizeUtilityModule();
  // The common utilities' logger belongs to the logging layer, which goes below.
  FinalizeCommonUtilityModule();

  delete KR5DLL;
  KR5DLL = nullptr;

  if (Logger) {
    Logger->ExitMethod("TData destructor");
    FileTypeLogger = nullptr;
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
    Logger = nullptr;
  }
  if (ownLoggingLayer_) {
    if (FormCodeSite == ownLoggingLayer_)
      FormCodeSite = nullptr;
    delete ownLoggingLayer_;
    ownLoggingLayer_ = nullptr;
  }
  delete AppSession;
  AppSession = nullptr;
  if (Data == this) {
    setNumericDumpFolder(nullptr);
    Data = nullptr;
  }
}

namespace {
// The folder setters log their entry and exit under their own name.
QString storeFolder(TMyCodeSiteObject* logger, const char* name, const QString& path) {
  if (logger)
    logger->EnterMethod(name);
  const QString folder = withDelimiter(path);
  if (logger)
    logger->ExitMethod(name);
  return folder;
}
} // namespace

void TData::SetChannelPath(const QString& path) { ChannelPath = storeFolder(Logger, "SetChannelPath", path); }
void TData::SetDataDumpPath(const QString& path) { DataDumpPath = storeFolder(Logger, "SetDataDumpPath", path); }
void TData::SetDACDataPath(const QString& path) { DACDataPath = storeFolder(Logger, "SetDACDataPath", path); }
void TData::SetExportPath(const QString& path) { ExportPath = storeFolder(Logger, "SetExportPath", path); }
void TData::SetImagePath(const QString& path) { ImagePath = storeFolder(Logger, "SetImagePath", path); }
void TData::SetImportPath(const QString& path) { ImportPath = storeFolder(Logger, "SetImportPath", path); }
void TData::SetPlotPath(const QString& path) { PlotPath = storeFolder(Logger, "SetPlotPath", path); }
void TData::SetSigGenPath(const QString& path) { SigGenPath = storeFolder(Logger, "SetSigGenPath", path); }
void TData::SetQuickAccessPath(const QString& path) {
  QuickAccessPath = storeFolder(Logger, "SetQuickAccessPath", path);
}

QString TData::DefaultQuickAccessPath() const { return DataPath + QuickAccessDir; }

// The default folder is closed to other users even when an older run made
// it with the usual rights; a folder the user chose keeps its own.
void TData::MakeQuickAccessFolder() {
  QDir().mkpath(QuickAccessPath);
  if (QuickAccessPath == DefaultQuickAccessPath())
    QFile::setPermissions(QDir::cleanPath(QuickAccessPath),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TSigGenUnitSettings* TData::GetSigGenSettings(int index) {
  if (index < 0 || index >= SigGenInfo->GeneratorCount)
    throw Exception(QString("TData::GetSigGenSettings: generator index %1 out of range.").arg(index));
  return &SigGenInfo->UnitSettings[index];
}

// The desktop opens the help document with the viewer it associates with it;
// there is no viewer to bind beforehand.
bool TData::LoadHtmlHelp() {
  Logger->EnterMethod("LoadHtmlHelp");
  Logger->ExitMethod("LoadHtmlHelp");
  return true;
}

void TData::ShowHelpTopic(const QString& topic) {
  Logger->EnterMethod("ShowHelpTopic");
  if (HelpLoaded)
    UiServices::Current().OpenDocumentAt(HelpFile, topic);
  Logger->ExitMethod("ShowHelpTopic");
}

void TData::DLLDebugModeCallback(bool on) {
  Logger->EnterMethod("DLLDebugModeCallback");
  if (KR5DLL && KR5DLL->Bound())
    KR5DLL->KrDebugModuleModifyAll(on ? 1 : 0);
  Logger->ExitMethod("DLLDebugModeCallback");
}

// Runs inside the logging of an error, so it logs nothing itself.
void TData::ErrorLoggedCallback() { PostToMessageTarget(kErrorLoggedEvent); }

bool TData::PostToMessageTarget(QEvent::Type message) {
  const std::lock_guard lock(messageTargetMutex_);
  if (!MessageTarget)
    return false;
  QCoreApplication::postEvent(MessageTarget, new QEvent(message));
  return true;
}
