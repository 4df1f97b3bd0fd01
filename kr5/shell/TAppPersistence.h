#pragma once

#include "kr5/core/CommonUtility.h"

#include <QString>

#include <cstdint>

namespace kr {
class IniFile;
}
class TMyCodeSiteObject;

// The program's settings, kept between runs in one INI file: read at
// construction, written at destruction. The rest of the program reads and
// changes the public value members directly; the folders, file names, web
// address and style of the data module, the frequency unit and the
// signal-generator bank are pushed into their owners when read and taken back
// from them when written.
class TAppPersistence {
public:
  TAppPersistence();
  // Writes the settings; a failed write is logged and shown, never thrown.
  ~TAppPersistence();
  TAppPersistence(const TAppPersistence&) = delete;
  TAppPersistence& operator=(const TAppPersistence&) = delete;

  // A file that exists but cannot be read is reported; the defaults are used
  // and the file is left as it is.
  void ReadIniFile();
  // Throws kr::IniFileError naming the file when the file cannot be written.
  void WriteIniFile();

  // Store the value and write its key to the file at once.
  void SetUpdateInterval(int days);
  void SetLastUpdate(int dayNumber);

  QString ReadChannelImportFileName(int plot, int channel) const;
  // Remembers the file only when it exists.
  void WriteChannelImportFileName(int plot, int channel, const QString& fileName);

  bool OmitDEBUGKeys{};
  bool OmitEEPROMEditorKey{};
  bool AutoUpdateSamplingRate{};
  bool DEBUGEditor{};
  bool EEPROMEditor{};
  bool dBUnitsdBFS{};
  bool Display2ndOrderIMD{};
  bool Display3rdOrderIMD{};
  bool DisplayACPR{};
  bool DisplayNoise{};
  bool FundamentalBinsLocked{};
  bool DisplayHarmonicLabels{};
  bool IgnoreExclusionMasks{};
  bool BinsToOmitAutoUpdate{};
  bool XAxisUnitsFrequency{};

  std::uint8_t MainMaximized{};
  std::uint8_t EEPROMFillValue{};

  double ACPRChannelBandwidth{};
  double ACPRChannelCenter{};
  double ACPRPowerCalibration{};
  double ACPRChannelSpacing{};
  double FFTSamplingRate{};
  double HarmonicMapInputFrequency{};
  double HarmonicMapSamplingRate{};
  double OverriddenSamplingRate{};

  int ASCIIImportFileLinesToSample{};
  int DEBUGAddress{};
  int DEBUGAddressType{};
  int DEBUGAddressWidth{};
  int DEBUGDataWidth{};
  int DEBUGI2CDeviceID{};
  int DEBUGSPIDeviceID{};
  int AverageBufferCount{};
  int MaxFFTCVSFileDays{};
  int MaxFFTCVSFileLines{};
  int DBBinsToOmit{};
  int FundamentalBinsToOmit{};
  int HarmonicBinsToOmit{};
  int NumberOfHarmonics{};
  int FFTSpinEditTimeout{};
  int FFTWindow{};
  int HarmonicMapHarmonicCount{};
  int HarmonicMapHeight{};
  int HarmonicMapLeft{};
  int HarmonicMapTop{};
  int HarmonicMapWidth{};
  // Where the alert window last stood; -1 until it has shown once.
  int AlertLeft{};
  int AlertTop{};
  int MainHeight{};
  int LastUpdate{};
  int MainLeft{};
  int MaxHistogramSampleWidth{};
  int MainTop{};
  int UpdateInterval{};
  int MainWidth{};

  QString DirectReportEmailAddress;
  QString FPGAImagePath;

  TColor PlotPrintBackgroundColor{};
  TColor PlotPrintChannel1Color{};
  TColor PlotPrintChannel2Color{};
  TColor PlotPrintChannel3Color{};
  TColor PlotPrintChannel4Color{};
  TColor PlotPrintGridColor{};

  int FrequencyUnits{};
  int HarmonicMapFrequencyUnits{};

private:
  static QString fileName();
  int currentFrequencyUnit() const;
  void writeUpdateKey(const char* key, int value) const;
  void readGeneralSection(const kr::IniFile& ini);
  void writeGeneralSection(kr::IniFile& ini) const;
  void readSignalGenerators(const kr::IniFile& ini);
  void writeSignalGenerators(kr::IniFile& ini) const;

  TMyCodeSiteObject* Logger = nullptr; // null while no logging layer exists
};
