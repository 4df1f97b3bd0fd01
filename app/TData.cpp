#include "app/TData.h"

#include "app/Exception.h"
#include "app/SharedConstants.h"
#include "app/TAppPersistence.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

TData* Data = nullptr;

namespace {

TSigGenInfo sigGenInfo;

QString withDelimiter(const QString& path) { return path.endsWith('/') ? path : path + '/'; }

QString runningProgram() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? QString() : QString::fromStdString(exe.string());
}

// KR5_DATA_DIR overrides the data folder; otherwise it lies under the
// documents folder, named after the program's own folder, so that each
// installation keeps its own settings, logs and data.
QString dataFolder(const QString& programPath) {
  const QString overridden = qEnvironmentVariable("KR5_DATA_DIR");
  if (!overridden.isEmpty())
    return withDelimiter(overridden);
  const QString documents = withDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  QString programFolder = programPath;
  programFolder.chop(1);
  const QString name = programFolder.mid(programFolder.lastIndexOf('/') + 1);
  if (name.isEmpty())
    return documents + "Tarvex/Kestrion5/";
  return documents + "Tarvex/" + name + "/" + DataDir;
}

} // namespace

TData::TData() {
  Data = this;
  const QFileInfo program(runningProgram());
  ProgramPath = withDelimiter(program.absolutePath());
  ProgramName = program.completeBaseName();
  DataPath = dataFolder(ProgramPath);

  SetPlotPath(DataPath + PlotDataDir);
  SetChannelPath(DataPath + ChannelDataDir);
  ConfigPath = DataPath + ConfigDir;
  SetSigGenPath(DataPath + SigGenDataDir);
  SetImagePath(DataPath + ImagesDir);
  SetExportPath(DataPath + ExportsDir);
  SetImportPath(DataPath + ImportsDir);
  SetQuickAccessPath(QDir::tempPath());
  IniFileName = ConfigPath + ProgramName + ".ini";

  // A folder that cannot be created is passed over: whoever writes into it
  // later reports its own failure.
  for (const QString& folder :
       {DataPath, PlotPath, ChannelPath, ConfigPath, ImagePath, ExportPath, ImportPath, SigGenPath})
    QDir().mkpath(folder);

  sigGenInfo.GeneratorCount = TSigGenInfo::MaxGenerators;
  SigGenInfo = &sigGenInfo;

  // Reads the settings file at once and may replace folders through the setters.
  Persistence = new TAppPersistence();
}

TData::~TData() {
  // Deleting the settings object writes the settings file.
  delete Persistence;
  Persistence = nullptr;
  if (Data == this)
    Data = nullptr;
}

void TData::SetChannelPath(const QString& path) { ChannelPath = withDelimiter(path); }
void TData::SetExportPath(const QString& path) { ExportPath = withDelimiter(path); }
void TData::SetImagePath(const QString& path) { ImagePath = withDelimiter(path); }
void TData::SetImportPath(const QString& path) { ImportPath = withDelimiter(path); }
void TData::SetPlotPath(const QString& path) { PlotPath = withDelimiter(path); }
void TData::SetSigGenPath(const QString& path) { SigGenPath = withDelimiter(path); }
void TData::SetQuickAccessPath(const QString& path) { QuickAccessPath = withDelimiter(path); }

TSigGenUnitSettings* TData::GetSigGenSettings(int index) {
  if (index < 0 || index >= SigGenInfo->GeneratorCount)
    throw Exception(QString("TData::GetSigGenSettings: generator index %1 out of range.").arg(index));
  return &SigGenInfo->Units[index];
}
