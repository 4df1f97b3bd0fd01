#pragma once

#include "app/TDataFileKeys.h"

#include <QString>

class TAppPersistence;
class THardware;
class TSLDataLink;
class TFrequencyUnits;
class TFormSigGenPanel;
class TMyCodeSiteObject;

// Settings of one signal generator, filled from the settings file and read by
// the generator bank and its panels.
struct TSigGenUnitSettings {
  bool CoherentEnabled = false;
  bool Enabled = false;
  bool Expanded = false;
  bool NoiseEnabled = false;
  double Amplitude = 0.0;
  double Frequency = 0.0;
  double Phase = 0.0;
  double PhaseNoiseBandwidth = 0.0;
  double PhaseNoiseSNR = 0.0;
  double ThermalNoiseSNR = 0.0;
  int WaveformType = 0;
};

// Settings of the signal-generator bank and its generators.
struct TSigGenInfo {
  static constexpr int MaxGenerators = 8;

  int GeneratorCount = 0;
  TFormSigGenPanel* SigGenPanel = nullptr;
  double SamplingRate = 0.0;
  int SampleWidth = 0;     // resolution index, as the settings file keeps it
  int SampleWidthBits = 0; // resolution index + 8, kept by the generator bank panel
  int BufferSize = 0;
  bool DistortionEnabled = false;
  bool QuantizationEnabled = false;
  double DistortionCoefficients[6] = {};
  TSigGenUnitSettings Units[MaxGenerators];
};

// The data module: the folders, file names, data-file keys and shared
// objects that every unit of KR5 reaches through the global pointer Data.
class TData : public TDataFileKeys {
public:
  TData();
  ~TData();
  TData(const TData&) = delete;
  TData& operator=(const TData&) = delete;

  // Each folder setter stores the folder with a trailing '/' (an empty
  // folder becomes a lone '/'); none checks or creates the folder.
  void SetChannelPath(const QString& path);
  void SetExportPath(const QString& path);
  void SetImagePath(const QString& path);
  void SetImportPath(const QString& path);
  void SetPlotPath(const QString& path);
  void SetSigGenPath(const QString& path);
  void SetQuickAccessPath(const QString& path);

  // The settings record of generator index, 0 to GeneratorCount - 1.
  TSigGenUnitSettings* GetSigGenSettings(int index);

  // Folders, each ending with '/'.
  QString ProgramPath;
  QString DataPath;
  QString ChannelPath;
  QString ConfigPath;
  QString SigGenPath;
  QString ImagePath;
  QString ExportPath;
  QString ImportPath;
  QString PlotPath;
  QString QuickAccessPath;

  QString ProgramName; // the program file's name without its extension
  QString IniFileName; // the settings file

  // The last import and export files and the format of imported data.
  QString ExportFile;
  QString ImportFile;
  bool ImportFile2sComplement = false;
  double ImportFileSamplingRate = 0.0;
  int ImportFileSampleWidth = 0;

  QString KestrionURL; // the product's web page
  // The interface style: the number of one of the program's 15 styles.
  int AppStyle = 5;

  TSigGenInfo* SigGenInfo = nullptr;

  // The data module's own logger ("TData"); also logs the data-file type detection.
  TMyCodeSiteObject* Logger = nullptr;

  TAppPersistence* Persistence = nullptr;
  TSLDataLink* DataLink = nullptr;
  TFrequencyUnits* FreqUnits = nullptr;
  // Set by the main window, which owns the board manager.
  THardware* Hardware = nullptr;
};

extern TData* Data;
