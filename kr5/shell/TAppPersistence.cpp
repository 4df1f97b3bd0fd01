/*
 * Loads the program's settings from an INI file into members and the data module, and puts them
 * back. Tables pair keys with members and defaults, and two templates walk them, so a key that is
 * both read and written uses one entry. The constructor reads and the destructor writes, both
 * through the global Data, which must be valid at both times. Saving loads the file afresh, erases
 * and refills some sections and leaves the other keys standing. The update keys and the channel
 * import names are written to the file at once by their own methods.
 */
#include "kr5/shell/TAppPersistence.h"

#include "kr5/shell/TData.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/SharedConstants.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"
#include "platform/sys/Clock.h"
#include "platform/sys/SafeFileWrite.h"
#include "platform/ui/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <span>
#include <string>
#include <type_traits>
#include <variant>

namespace {

// Section and key names are the file format: renaming one makes the values users have already
// stored under it unreachable, and the defaults take over.
const char UserSection[] = "User Section";
const char GeneralSection[] = "General Section";
const char FFTSection[] = "FFT Section";
const char SigGenPanelSection[] = "Signal Generator Panel";
const char SigGenSectionFormat[] = "Signal Generator %1 Section";
const char UpdateSection[] = "Update Section";
const char HarmonicMapSection[] = "Harmonic Map Section";
const char PlotPrintSection[] = "Plot Print Section";
const char AlertPositionSection[] = "AlertPosition";
const char ChannelImportSection[] = "Channel Import File Names";
const char ChannelImportKeyFormat[] = "Plot%1Channel%2ImportFileName";

// These two keys have names of their own because ReadIniFile also looks for them in the General
// Section, apart from the tables that list them.
const char EEPROMEditorKey[] = "EEPROM Editor";
const char DEBUGEditorKey[] = "DEBUG Editor";
const char UpdateIntervalKey[] = "Update Interval";
const char LastUpdateKey[] = "Last Update";

const char DefaultKestrionURL[] = "https://www.tarvex.example/kestrion5";
const char DefaultReportEmailAddress[] = "kestrion5.support@tarvex.example";

// One key whose value lives in a member of Owner. Defaults are held as
// double, which keeps every integer default of the tables exactly.
template <class Owner> struct Field {
  const char* key;
  // The alternative held here selects the INI read or write call, so a member of a further type
  // needs an entry here and a fitting branch in readFields and writeFields.
  std::variant<bool Owner::*, int Owner::*, double Owner::*, std::uint8_t Owner::*, TColor Owner::*> member;
  double def;
};

// Fills each listed member of owner from the section; a key the file lacks gives the entry's
// default. Owner has to be named at the call, since an array does not deduce to a span.
template <class Owner>
void readFields(const kr::IniFile& ini, const char* section, Owner& owner, std::span<const Field<Owner>> fields) {
  for (const Field<Owner>& f : fields)
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(owner.*member)>;
          // The branch is chosen at compile time for each member type. A bool default counts as
          // true when it is not 0, and only the double branch keeps a fraction such as 0.0712.
          if constexpr (std::is_same_v<T, bool>)
            owner.*member = ini.ReadBool(section, f.key, f.def != 0);
          else if constexpr (std::is_same_v<T, double>)
            owner.*member = ini.ReadFloat(section, f.key, f.def);
          else // integers, the 8-bit values (only the low 8 bits count) and colours
            owner.*member = static_cast<T>(ini.ReadInteger(section, f.key, static_cast<int>(f.def)));
        },
        f.member);
}

// The counterpart of readFields: stores the current values, including those equal to their
// defaults, so a later change of a default in a table does not affect a file already saved.
template <class Owner>
void writeFields(kr::IniFile& ini, const char* section, const Owner& owner, std::span<const Field<Owner>> fields) {
  for (const Field<Owner>& f : fields)
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(owner.*member)>;
          // The owner is const here, so the member's type arrives as const too. Stripping only the
          // reference would leave const double, which matches neither test, and 0.0712 would be
          // stored as the integer 0.
          if constexpr (std::is_same_v<T, bool>)
            ini.WriteBool(section, f.key, owner.*member);
          else if constexpr (std::is_same_v<T, double>)
            ini.WriteFloat(section, f.key, owner.*member);
          else
            ini.WriteInteger(section, f.key, static_cast<int>(owner.*member));
        },
        f.member);
}

using P = TAppPersistence;

// "DEBUG Editor" and the six keys written with it, in this order.
const Field<P> DebugFields[] = {
    {DEBUGEditorKey, &P::DEBUGEditor, 1},
    {"DEBUG Address", &P::DEBUGAddress, 0},
    {"DEBUG Address Width", &P::DEBUGAddressWidth, 16},
    {"DEBUG Data Width", &P::DEBUGDataWidth, 8},
    {"DEBUG Address Type", &P::DEBUGAddressType, 0},
    {"DEBUG SPI Device ID", &P::DEBUGSPIDeviceID, 0},
    {"DEBUG I2C Device ID", &P::DEBUGI2CDeviceID, 0},
};
// Tables of one entry let these switches go through the same templates while WriteIniFile decides
// on each separately: the first is written only under a condition, the second on every save.
const Field<P> EEPROMEditorField[] = {{EEPROMEditorKey, &P::EEPROMEditor, 0}};
const Field<P> AutoUpdateField[] = {{"Auto Update Sampling Rate", &P::AutoUpdateSamplingRate, 1}};
// User Section keys that are read but never written: they stay as they stand.
const Field<P> UserReadOnlyFields[] = {
    {"EEPROM Fill Value", &P::EEPROMFillValue, 255},
    {"Max Histogram Sample Width", &P::MaxHistogramSampleWidth, 16},
};

// Stored in the General Section among the data module's folders and import settings, not in a
// section of their own.
const Field<P> WindowFields[] = {
    {"Top", &P::MainTop, 40},      {"Left", &P::MainLeft, 40},          {"Height", &P::MainHeight, 624},
    {"Width", &P::MainWidth, 840}, {"Maximized", &P::MainMaximized, 0},
};

const Field<P> FFTFields[] = {
    {"Window", &P::FFTWindow, 9},
    {"Bins to Omit Auto-Update", &P::BinsToOmitAutoUpdate, 1},
    {"DB Bins To Omit", &P::DBBinsToOmit, 10},
    {"Harmonic Bins To Omit", &P::HarmonicBinsToOmit, 10},
    {"Number Of Harmonics", &P::NumberOfHarmonics, 7},
    {"X Axis Units Frequency", &P::XAxisUnitsFrequency, 1},
    {"dB Units dBFS", &P::dBUnitsdBFS, 1},
    {"Ignore Exclusion Masks", &P::IgnoreExclusionMasks, 0},
    {"Display ACPR", &P::DisplayACPR, 0},
    {"Display Harmonic Labels", &P::DisplayHarmonicLabels, 0},
    {"Display 2nd Order IMD", &P::Display2ndOrderIMD, 0},
    {"Display 3rd Order IMD", &P::Display3rdOrderIMD, 0},
    {"Display Noise", &P::DisplayNoise, 0},
    {"Sampling Rate", &P::FFTSamplingRate, 100000000},
    {"Max FFT CVS File Lines", &P::MaxFFTCVSFileLines, 60000},
    {"Max FFT CVS File Days", &P::MaxFFTCVSFileDays, 30},
    {"Overridden Sampling Rate", &P::OverriddenSamplingRate, 100000000},
    {"ACPR Channel Center", &P::ACPRChannelCenter, 0},
    {"ACPR Channel Bandwidth", &P::ACPRChannelBandwidth, 0},
    {"ACPR Channel Spacing", &P::ACPRChannelSpacing, 0},
    {"ACPR Power Calibration", &P::ACPRPowerCalibration, 0.0712},
    {"Fundamental Bins Locked", &P::FundamentalBinsLocked, 0},
    {"FFT Spin Edit Timeout", &P::FFTSpinEditTimeout, 500},
    {"Average Buffer Count", &P::AverageBufferCount, 10},
    {"Fundamental Bins To Omit", &P::FundamentalBinsToOmit, 10},
};

// RunKR5 copies these members into the map window's settings at the start and back after the
// window is gone, before the data module is destroyed, so the final save contains the last values.
const Field<P> HarmonicMapFields[] = {
    {"Top", &P::HarmonicMapTop, 40},
    {"Left", &P::HarmonicMapLeft, 40},
    {"Height", &P::HarmonicMapHeight, 504},
    {"Width", &P::HarmonicMapWidth, 291},
    {"Sampling Rate", &P::HarmonicMapSamplingRate, 265300000},
    {"Input Frequency", &P::HarmonicMapInputFrequency, 113000000},
    {"Frequency Units", &P::HarmonicMapFrequencyUnits, 2},
    {"Harmonic Count", &P::HarmonicMapHarmonicCount, 10},
};

// The default -1 marks a position not yet known; WriteIniFile leaves the whole section out while
// either value is negative.
const Field<P> AlertPositionFields[] = {
    {"Left", &P::AlertLeft, -1},
    {"Top", &P::AlertTop, -1},
};

const Field<P> PlotPrintFields[] = {
    {"Background Color", &P::PlotPrintBackgroundColor, 16777215},
    {"Grid Color", &P::PlotPrintGridColor, 8421504},
    {"Channel 1 Color", &P::PlotPrintChannel1Color, 255},
    {"Channel 2 Color", &P::PlotPrintChannel2Color, 8388608},
    {"Channel 3 Color", &P::PlotPrintChannel3Color, 32768},
    {"Channel 4 Color", &P::PlotPrintChannel4Color, 8388736},
};

// Settings shared by the whole generator bank. The distortion coefficients belong to the same
// section but are an array, so they are read and written by loops of their own.
const Field<TSigGenInfo> SigGenPanelFields[] = {
    {"Sampling Rate", &TSigGenInfo::SamplingRate, 100000000},
    {"Sample Width", &TSigGenInfo::SampleWidthIndex, 3},
    {"Buffer Size", &TSigGenInfo::BufferSizeIndex, 5},
    {"Distortion Enabled", &TSigGenInfo::DistortionEnabled, 0},
    {"Quantization Enabled", &TSigGenInfo::QuantizationEnabled, 0},
};
// Indexed from 0 while the keys count from 1: the 1 at index 1 is the default of "Distortion
// Coefficient 2".
const double DistortionCoefficientDefaults[6] = {0, 1, 0.0003, -0.003, 0, 0};

// One table serves all generators; the section name tells them apart.
const Field<TSigGenUnitSettings> SigGenUnitFields[] = {
    {"Frequency", &TSigGenUnitSettings::Frequency, 27905000},
    {"Coherent Enabled", &TSigGenUnitSettings::CoherentEnabled, 0},
    {"Amplitude", &TSigGenUnitSettings::Amplitude, -10},
    {"Phase", &TSigGenUnitSettings::Phase, 0},
    {"Noise Enabled", &TSigGenUnitSettings::NoiseEnabled, 0},
    {"Thermal Noise SNR", &TSigGenUnitSettings::ThermalNoiseSNR, 78},
    {"Phase Noise SNR", &TSigGenUnitSettings::PhaseNoiseSNR, 73},
    {"Phase Noise Bandwidth", &TSigGenUnitSettings::PhaseNoiseBandwidth, 0.01},
    {"Enabled", &TSigGenUnitSettings::Enabled, 0},
    {"Expanded", &TSigGenUnitSettings::Expanded, 0},
    {"Waveform Type", &TSigGenUnitSettings::WaveformType, 0},
};

// Both directions go through UTF-8, so folder names with non-ASCII letters survive a save and the
// next read.
std::string text(const QString& s) { return s.toStdString(); }
QString qtext(const std::string& s) { return QString::fromStdString(s); }

// Keys count from 1, so index 0 gives "Distortion Coefficient 1", whereas section names use the
// index as it is: generator 0 is stored under "Signal Generator 0 Section".
std::string distortionKey(int i) { return "Distortion Coefficient " + std::to_string(i + 1); }
std::string sigGenSection(int i) { return text(QString(SigGenSectionFormat).arg(i)); }

// Today as whole days since 30 December 1899.
int today() {
  // The time is taken from the replaceable clock and turned into a local date, so the number
  // changes at local midnight. The base day itself gives 0 and the day after it 1.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(kr::Clock::current().now().time_since_epoch());
  const QDate date = QDateTime::fromMSecsSinceEpoch(ms.count()).date();
  return static_cast<int>(QDate(1899, 12, 30).daysTo(date));
}

// A folder of the data module is kept while it exists on disk; otherwise
// the data folder's own subfolder stands in for it, so a folder that has
// disappeared is never stored.
QString folderOrDefault(const QString& folder, const char* subfolder) {
  return QDir(folder).exists() ? folder : Data->DataPath + subfolder;
}

// Only the last extension is replaced and the folder stays the same: "conf/kr5.user.ini" gives
// "conf/kr5.user.bak".
QString backupName(const QString& file) {
  const QFileInfo info(file);
  return info.path() + '/' + info.completeBaseName() + ".bak";
}

} // namespace

// Data must already point to a data module with its folders, IniFileName and SigGenInfo set,
// because ReadIniFile uses them straight away. The logger is fetched first so that the reading can
// be logged.
TAppPersistence::TAppPersistence() {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("Persistence", "Persistence Module", false, 0x77AFD4);
  const TMethodLog log(Logger, "TAppPersistence constructor");
  OmitEEPROMEditorKey = true;
  OmitDEBUGKeys = true;
  ReadIniFile();
}

TAppPersistence::~TAppPersistence() {
  {
    // The inner block ends this log entry before the logger it uses is released below.
    const TMethodLog log(Logger, "TAppPersistence destructor");
    // The destructor runs at the very end of the program: a write that fails
    // there is reported instead of ending the program with an exception.
    try {
      WriteIniFile();
    } catch (const std::exception& e) {
      const QString message =
          QString("TAppPersistence destructor: settings not saved: %1").arg(QString::fromStdString(e.what()));
      if (Logger)
        Logger->Error(message);
      UiServices::Current().MessageBox(message, QString(), UiServices::mkError, UiServices::mbOK);
    }
  }
  if (FormCodeSite && Logger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

// Asks the data module on each call, so a changed IniFileName takes effect at the next read or
// write.
QString TAppPersistence::fileName() { return Data->IniFileName; }

// Replaces the members and the data module's values with those of the file. It can also write to
// the file: when an editor switch is moved, and through the two update setters.
void TAppPersistence::ReadIniFile() {
  const TMethodLog log(Logger, "ReadIniFile");
  kr::IniFile ini(text(fileName()));
  // The program runs on with the defaults; nothing is written back over a
  // file that may still hold every setting.
  const bool readable = ini.ReadError().empty();
  if (!readable) {
    const QString message = QString("The settings file %1 could not be read (%2): the defaults are used and the "
                                    "file is left as it is")
                                .arg(fileName(), qtext(ini.ReadError()));
    if (Logger)
      Logger->Error(message);
    UiServices::Current().MessageBox(message, QString(), UiServices::mkError, UiServices::mbOK);
  }

  // The editor switches once lived in the General Section; copy them to the
  // User Section so they take effect in this same read.
  bool moved = false;
  // Only a switch that is on is copied, so an absent or false old key leaves the User Section's
  // value alone. The old keys themselves vanish when WriteIniFile erases the General Section.
  for (const char* key : {EEPROMEditorKey, DEBUGEditorKey})
    if (ini.ReadBool(GeneralSection, key, false)) {
      ini.WriteBool(UserSection, key, true);
      moved = true;
    }
  // Saved before the setters further down, which load the file on their own and would not see a
  // change held only in this object.
  if (moved)
    ini.UpdateFile();

  readGeneralSection(ini);

  readFields<P>(ini, UserSection, *this, EEPROMEditorField);
  readFields<P>(ini, UserSection, *this, DebugFields);
  readFields<P>(ini, UserSection, *this, AutoUpdateField);
  readFields<P>(ini, UserSection, *this, UserReadOnlyFields);
  // Read but not written by this class; it survives saves because the User Section is never
  // erased.
  DirectReportEmailAddress =
      qtext(ini.ReadString(UserSection, "Direct Report Email Address", DefaultReportEmailAddress));
  readFields<P>(ini, FFTSection, *this, FFTFields);
  readFields<P>(ini, HarmonicMapSection, *this, HarmonicMapFields);
  readFields<P>(ini, PlotPrintSection, *this, PlotPrintFields);
  readFields<P>(ini, AlertPositionSection, *this, AlertPositionFields);

  // The setters write to the file at once, so they are used only when it could be read; otherwise
  // the members are assigned directly. For a file without these keys this stores today's number
  // and -1 on the first read.
  if (readable) {
    SetLastUpdate(ini.ReadInteger(UpdateSection, LastUpdateKey, today()));
    SetUpdateInterval(ini.ReadInteger(UpdateSection, UpdateIntervalKey, -1));
  } else {
    LastUpdate = today();
    UpdateInterval = -1;
  }

  // A switch that was off when read keeps its keys from being written later, so they stay in the
  // file as they are. With no keys present, the DEBUG switch defaults to 1 and its seven keys are
  // written at the next save, while the EEPROM switch defaults to 0 and is not added.
  OmitEEPROMEditorKey = !EEPROMEditor;
  OmitDEBUGKeys = !DEBUGEditor;

  readSignalGenerators(ini);
}

// Hands most of the section to the data module, through its setters for folders that have one. A
// stored folder is taken as it stands; whether it exists is checked when it is written back.
void TAppPersistence::readGeneralSection(const kr::IniFile& ini) {
  const auto readText = [&](const char* key, const QString& def) {
    return qtext(ini.ReadString(GeneralSection, key, text(def)));
  };
  // The folder defaults are worked out before any folder is replaced.
  const QString importDefault = folderOrDefault(Data->ImportPath, ImportsDir);
  const QString exportDefault = folderOrDefault(Data->ExportPath, ExportsDir);
  const QString channelDefault = folderOrDefault(Data->ChannelPath, ChannelDataDir);
  const QString plotDefault = folderOrDefault(Data->PlotPath, PlotDataDir);
  const QString imageDefault = folderOrDefault(Data->ImagePath, ImagesDir);

  Data->SetImportPath(readText("Import Path", importDefault));
  Data->SetExportPath(readText("Export Path", exportDefault));
  Data->ImportFile = readText("Import File", "Import.dat");
  Data->ExportFile = readText("Export File", "Export.dat");
  Data->SetChannelPath(readText("Channel Data Path", channelDefault));
  // The shared system temp folder, an older default, gives way to the
  // user's own folder.
  const QString quickAccess = readText("Quick Access Path", Data->DefaultQuickAccessPath());
  // Cleaning both paths makes "/tmp/" and "/tmp" compare equal. The comparison is by text, so a
  // link to the temp folder is not recognised.
  Data->SetQuickAccessPath(
      QDir::cleanPath(quickAccess) == QDir::cleanPath(QDir::tempPath()) ? Data->DefaultQuickAccessPath() : quickAccess);
  Data->SetPlotPath(readText("Plot Data Path", plotDefault));
  Data->SetImagePath(readText("Image Path", imageDefault));
  readFields<P>(ini, GeneralSection, *this, WindowFields);
  // Holds the unit only as read; once the data module has its FreqUnits object, saving takes the
  // unit from there.
  FrequencyUnits = ini.ReadInteger(GeneralSection, "Frequency Units", 2);
  Data->AppStyle = ini.ReadInteger(GeneralSection, "Style", 0);
  Data->ImportFileSampleWidth = ini.ReadInteger(GeneralSection, "Import File Sample Width", 14);
  Data->ImportFile2sComplement = ini.ReadBool(GeneralSection, "Import File 2s Complement", false);
  Data->ImportFileSamplingRate = ini.ReadFloat(GeneralSection, "Import File Sampling Rate", 100000000);
  Data->SetSigGenPath(readText("Signal Generator Path", Data->SigGenPath));
  FPGAImagePath = readText("FPGA Image Path", Data->ProgramPath + "hardware/fpga_images");
  ASCIIImportFileLinesToSample = ini.ReadInteger(GeneralSection, "ASCII Import File Lines To Sample", 512);
  Data->KestrionURL = readText("Kestrion URL", DefaultKestrionURL);
}

// The number of generators comes from the bank, not from the file, so the bank must have its units
// before this runs.
void TAppPersistence::readSignalGenerators(const kr::IniFile& ini) {
  TSigGenInfo& bank = *Data->SigGenInfo;
  readFields<TSigGenInfo>(ini, SigGenPanelSection, bank, SigGenPanelFields);
  for (int i = 0; i < 6; ++i)
    bank.DistortionCoefficients[i] =
        ini.ReadFloat(SigGenPanelSection, distortionKey(i), DistortionCoefficientDefaults[i]);
  for (int i = 0; i < bank.GeneratorCount; ++i)
    readFields<TSigGenUnitSettings>(ini, sigGenSection(i).c_str(), *Data->GetSigGenSettings(i), SigGenUnitFields);
}

// Starts from the file as it is on disk now, so channel import names and update keys stored since
// the start are not lost with an older copy.
void TAppPersistence::WriteIniFile() {
  const TMethodLog log(Logger, "WriteIniFile");
  const QString file = fileName();
  kr::IniFile ini(text(file));
  // The first backup is kept for good; a failed backup does not stop the
  // write. It is written like every other file, so a crash half-way never
  // leaves a torn backup that later counts as made. A file that could not be
  // read is not backed up (the read could stall on a FIFO) and not replaced
  // either: UpdateFile() below refuses it.
  const QString backup = backupName(file);
  // A backup is made only from a readable, existing file and only while none exists. Later saves
  // leave it alone, so it does not follow the current settings.
  if (ini.ReadError().empty() && QFile::exists(file) && !QFile::exists(backup)) {
    QFile old(file);
    if (old.open(QIODevice::ReadOnly)) {
      const QByteArray content = old.readAll();
      // The length is passed explicitly, so the content is copied whole even if it contains a zero
      // byte.
      const kr::FileResult saved =
          kr::ReplaceFileSafely(text(backup), std::string_view(content.constData(), content.size()));
      if (!saved.ok() && Logger)
        Logger->ErrorFmt("Backup %s not written: %s", backup, QString::fromStdString(saved.reason));
    }
  }
  // Erasing first drops keys that are no longer written. The User Section is left out on purpose:
  // it holds values that are only read, and editor keys that may be omitted below, and erasing it
  // would lose them.
  for (const char* section :
       {GeneralSection, FFTSection, SigGenPanelSection, UpdateSection, HarmonicMapSection, PlotPrintSection,
        AlertPositionSection})
    ini.EraseSection(section);

  if (!OmitEEPROMEditorKey)
    writeFields<P>(ini, UserSection, *this, EEPROMEditorField);
  if (!OmitDEBUGKeys)
    writeFields<P>(ini, UserSection, *this, DebugFields);

  writeGeneralSection(ini);
  writeFields<P>(ini, FFTSection, *this, FFTFields);
  ini.WriteInteger(UpdateSection, UpdateIntervalKey, UpdateInterval);
  ini.WriteInteger(UpdateSection, LastUpdateKey, LastUpdate);
  writeFields<P>(ini, HarmonicMapSection, *this, HarmonicMapFields);
  writeFields<P>(ini, PlotPrintSection, *this, PlotPrintFields);
  // Both values must be known: with Left 120 and Top -1 nothing is written, and as the section was
  // erased above, the next read gives -1 for both.
  if (AlertLeft >= 0 && AlertTop >= 0)
    writeFields<P>(ini, AlertPositionSection, *this, AlertPositionFields);
  writeFields<P>(ini, UserSection, *this, AutoUpdateField);
  writeSignalGenerators(ini);
  // The changes above reach the disk only here; a failure leaves as an exception, which the
  // destructor catches.
  ini.UpdateFile();
}

// The section has just been erased, so a key that readGeneralSection reads must also be written
// here or its value is lost at each save.
void TAppPersistence::writeGeneralSection(kr::IniFile& ini) const {
  const auto writeText = [&](const char* key, const QString& value) {
    ini.WriteString(GeneralSection, key, text(value));
  };
  writeText("Import Path", folderOrDefault(Data->ImportPath, ImportsDir));
  writeText("Export Path", folderOrDefault(Data->ExportPath, ExportsDir));
  writeText("Import File", Data->ImportFile);
  writeText("Export File", Data->ExportFile);
  writeText("Channel Data Path", folderOrDefault(Data->ChannelPath, ChannelDataDir));
  writeText("Quick Access Path", Data->QuickAccessPath);
  writeText("Plot Data Path", folderOrDefault(Data->PlotPath, PlotDataDir));
  writeText("Image Path", folderOrDefault(Data->ImagePath, ImagesDir));
  writeFields<P>(ini, GeneralSection, *this, WindowFields);
  ini.WriteInteger(GeneralSection, "Frequency Units", currentFrequencyUnit());
  ini.WriteInteger(GeneralSection, "Style", Data->AppStyle);
  ini.WriteInteger(GeneralSection, "Import File Sample Width", Data->ImportFileSampleWidth);
  ini.WriteBool(GeneralSection, "Import File 2s Complement", Data->ImportFile2sComplement);
  ini.WriteFloat(GeneralSection, "Import File Sampling Rate", Data->ImportFileSamplingRate);
  writeText("Signal Generator Path", Data->SigGenPath);
  writeText("FPGA Image Path", FPGAImagePath);
  ini.WriteInteger(GeneralSection, "ASCII Import File Lines To Sample", ASCIIImportFileLinesToSample);
  writeText("Kestrion URL", Data->KestrionURL);
}

void TAppPersistence::writeSignalGenerators(kr::IniFile& ini) const {
  const TSigGenInfo& bank = *Data->SigGenInfo;
  writeFields<TSigGenInfo>(ini, SigGenPanelSection, bank, SigGenPanelFields);
  for (int i = 0; i < 6; ++i)
    ini.WriteFloat(SigGenPanelSection, distortionKey(i), bank.DistortionCoefficients[i]);
  // Each unit's section is erased and refilled on its own. With two generators, sections 0 and 1
  // are rewritten and a section 2 left in the file stays untouched.
  for (int i = 0; i < bank.GeneratorCount; ++i) {
    const std::string section = sigGenSection(i);
    ini.EraseSection(section);
    writeFields<TSigGenUnitSettings>(ini, section.c_str(), *Data->GetSigGenSettings(i), SigGenUnitFields);
  }
}

// The frequency units object holds the unit the user chose last; before it
// exists the unit read from the file stands.
int TAppPersistence::currentFrequencyUnit() const {
  return Data->FreqUnits ? Data->FreqUnits->CurrentUnit : FrequencyUnits;
}

// Loads the file, changes one key and saves, so other settings changed in memory are not stored
// along with it. A failed write is not caught here.
void TAppPersistence::writeUpdateKey(const char* key, int value) const {
  kr::IniFile ini(text(fileName()));
  ini.WriteInteger(UpdateSection, key, value);
  ini.UpdateFile();
}

// The member is set before the file is written, so the new value holds for this run even if the
// write throws.
void TAppPersistence::SetUpdateInterval(int days) {
  const TMethodLog log(Logger, "SetUpdateInterval");
  UpdateInterval = days;
  writeUpdateKey(UpdateIntervalKey, days);
}

void TAppPersistence::SetLastUpdate(int dayNumber) {
  const TMethodLog log(Logger, "SetLastUpdate");
  LastUpdate = dayNumber;
  writeUpdateKey(LastUpdateKey, dayNumber);
}

// Reads from the file on each call, as no member keeps these names. Plot 2 and channel 1 look up
// "Plot2Channel1ImportFileName".
QString TAppPersistence::ReadChannelImportFileName(int plot, int channel) const {
  const TMethodLog log(Logger, "ReadChannelImportFileName");
  const kr::IniFile ini(text(fileName()));
  return qtext(ini.ReadString(ChannelImportSection, text(QString(ChannelImportKeyFormat).arg(plot).arg(channel)), ""));
}

void TAppPersistence::WriteChannelImportFileName(int plot, int channel, const QString& fileName) {
  const TMethodLog log(Logger, "WriteChannelImportFileName");
  // A missing file or a folder is ignored, and the name stored earlier for this channel stays.
  if (!QFileInfo(fileName).isFile())
    return;
  // The parameter hides the method of the same name, hence the explicit this. WriteIniFile does
  // not erase this section, so the name outlasts later saves.
  kr::IniFile ini(text(this->fileName()));
  ini.WriteString(ChannelImportSection, text(QString(ChannelImportKeyFormat).arg(plot).arg(channel)), text(fileName));
  ini.UpdateFile();
}
