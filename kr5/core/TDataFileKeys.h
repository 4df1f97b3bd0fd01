#pragma once

#include "kr5/core/TDataFileType.h"

#include <QString>

#include <array>

class TMyCodeSiteObject;

// What the data files of KR5 share: the file-name extensions, the header line
// that names each kind, the comment keys that label each field, and the key
// list of each kind. A data file begins with "//", its header line and "//";
// then each field is a key line followed by its value line or lines. Every
// header and key ends with a line feed so that it is written as one line;
// readers find a field by its key line. The data module derives from this,
// so every unit reaches the keys as Data->ChannelNameKey and so on.
struct TDataFileKeys {
  // Channel data file.
  static constexpr char ChannelFileHeader[] = "// Kestrion Channel data file, please do not hand-edit.\n";
  static constexpr char ChannelAnnotationChannelNameKey[] = "// Channel Annotation Channel Name\n";
  static constexpr char ChannelBrightnessKey[] = "// Channel Brightness\n";
  static constexpr char ChannelColorKey[] = "// Channel Color\n";
  static constexpr char ChannelCommentKey[] = "// Channel Comment\n";
  static constexpr char ChannelDataKey[] = "// Channel Data\n";
  static constexpr char ChannelExportNameKey[] = "// Channel Export Name\n";
  static constexpr char ChannelExportPathKey[] = "// Channel Export Path\n";
  static constexpr char ChannelImportNameKey[] = "// Channel Import Name\n";
  static constexpr char ChannelImportPathKey[] = "// Channel Import Path\n";
  static constexpr char ChannelNameKey[] = "// Channel Name\n";
  static constexpr char ChannelStyleKey[] = "// Channel Style\n";
  static constexpr char ChannelDataTypeKey[] = "// Channel Data Type\n";
  static constexpr char ChannelSampleWidthKey[] = "// Channel Sample Width\n";
  static constexpr char ChannelSamplingRateKey[] = "// Channel Sampling Rate\n";
  static constexpr char ChannelExclusionAreaLine1PositionKey[] = "// Channel Exclusion Area Line 1 Position\n";
  static constexpr char ChannelExclusionAreaLine2PositionKey[] = "// Channel Exclusion Area Line 2 Position\n";
  static constexpr char ChannelInclusionAreaLine1PositionKey[] = "// Channel Inclusion Area Line 1 Position\n";
  static constexpr char ChannelInclusionAreaLine2PositionKey[] = "// Channel Inclusion Area Line 2 Position\n";

  // Plot data file.
  static constexpr char PlotFileHeader[] = "// Kestrion Plot data file, please do not hand-edit.\n";
  static constexpr char PlotAxisBrightnessKey[] = "// Plot Axis Brightness\n";
  static constexpr char PlotAxisColorKey[] = "// Plot Axis Color\n";
  static constexpr char PlotAxisXDisplayedKey[] = "// Plot Axis X Displayed\n";
  static constexpr char PlotAxisYDisplayedKey[] = "// Plot Axis Y Displayed\n";
  static constexpr char PlotBackgroundBrightnessKey[] = "// Plot Background Brightness\n";
  static constexpr char PlotBackgroundGradientDisplayedKey[] = "// Plot Background Gradient Displayed\n";
  static constexpr char PlotBackgroundGradientStyleKey[] = "// Plot Background Gradient Style\n";
  static constexpr char PlotBackgroundStartColorKey[] = "// Plot Background Start Color\n";
  static constexpr char PlotBackgroundStopColorKey[] = "// Plot Background Stop Color\n";
  static constexpr char PlotCommentKey[] = "// Plot Comment\n";
  static constexpr char PlotImageNameKey[] = "// Plot Image Name\n";
  static constexpr char PlotImagePathKey[] = "// Plot Image Path\n";
  static constexpr char PlotMajorGridBrightnessKey[] = "// Plot Major Grid Brightness\n";
  static constexpr char PlotMajorGridColorKey[] = "// Plot Major Grid Color\n";
  static constexpr char PlotMajorGridStyleKey[] = "// Plot Major Grid Style\n";
  static constexpr char PlotMajorGridXDisplayedKey[] = "// Plot Major Grid X Displayed\n";
  static constexpr char PlotMajorGridYDisplayedKey[] = "// Plot Major Grid Y Displayed\n";
  static constexpr char PlotMinorGridBrightnessKey[] = "// Plot Minor Grid Brightness\n";
  static constexpr char PlotMinorGridColorKey[] = "// Plot Minor Grid Color\n";
  static constexpr char PlotMinorGridStyleKey[] = "// Plot Minor Grid Style\n";
  static constexpr char PlotMinorGridXDisplayedKey[] = "// Plot Minor Grid X Displayed\n";
  static constexpr char PlotMinorGridYDisplayedKey[] = "// Plot Minor Grid Y Displayed\n";
  static constexpr char PlotNameKey[] = "// Plot Name\n";
  static constexpr char PlotChannelFileNamesKey[] = "// Plot Channel File Names\n";
  static constexpr char PlotTypeKey[] = "// Plot Type\n";
  static constexpr char PlotDataTypeKey[] = "// Plot Data Type\n";
  static constexpr char PlotDefaultXAxisSpanKey[] = "// Plot Default X Axis Span\n";
  static constexpr char PlotDefaultYAxisSpanKey[] = "// Plot Default Y Axis Span\n";
  static constexpr char PlotFFTWindowKey[] = "// Plot FFT Window\n";
  static constexpr char PlotFFTDBBinsToOmitKey[] = "// Plot FFT DB Bins To Omit\n";
  static constexpr char PlotFFTFundamentalBinsToOmitKey[] = "// Plot FFT Fundamental Bins To Omit\n";
  static constexpr char PlotFFTHarmonicBinsToOmitKey[] = "// Plot FFT Harmonic Bins To Omit\n";
  static constexpr char PlotFFTNumberOfHarmonicsKey[] = "// Plot FFT Number Of Harmonics\n";
  static constexpr char PlotFFTXAxisUnitsFrequencyKey[] = "// Plot FFT X Axis Units Frequency\n";
  static constexpr char PlotFFTdBUnitsdBFSKey[] = "// Plot FFT dB Units dBFS\n";
  static constexpr char PlotFFTYAxisUnitsdBFSKey[] = "// Plot FFT Y Axis Units dBFS\n";
  static constexpr char PlotFFTIgnoreExclusionMasksKey[] = "// Plot FFT Ignore Exclusion Masks\n";
  static constexpr char PlotFFTDisplayACPRKey[] = "// Plot FFT Display ACPR\n";
  static constexpr char PlotFFTDisplayHarmonicLabelsKey[] = "// Plot FFT Display Harmonic Labels\n";
  static constexpr char PlotFFTDisplayNoiseKey[] = "// Plot FFT Display Noise\n";
  static constexpr char PlotFFTSamplingRateKey[] = "// Plot FFT Sampling Rate\n";
  static constexpr char PlotXAxisSpanKey[] = "// Plot X Axis Span\n";
  static constexpr char PlotYAxisSpanKey[] = "// Plot Y Axis Span\n";

  // Signal-generator data file; %d stands for the number of a distortion
  // coefficient or of a generator.
  static constexpr char SigGenFileHeader[] = "// Kestrion Signal Generator data file, please do not hand-edit.\n";
  static constexpr char SigGenNameKey[] = "// Signal Generator Name\n";
  static constexpr char SigGenCommentKey[] = "// Signal Generator Comment\n";
  static constexpr char SigGenSamplingRateKey[] = "// Signal Generator Sampling Rate\n";
  static constexpr char SigGenSampleWidthKey[] = "// Signal Generator Sample Width\n";
  static constexpr char SigGenBufferSizeKey[] = "// Signal Generator Buffer Size\n";
  static constexpr char SigGenDistortionEnabledKey[] = "// Signal Generator Distortion Enabled\n";
  static constexpr char SigGenQuantizationEnabledKey[] = "// Signal Generator Quantization Enabled\n";
  static constexpr char SigGenDistortionCoefficientKey[] = "// Signal Generator Distortion Coefficient %d\n";
  static constexpr char SigGenUnitWaveformTypeKey[] = "// Signal Generator Unit Waveform Type %d\n";
  static constexpr char SigGenUnitFrequencyKey[] = "// Signal Generator Unit Frequency %d\n";
  static constexpr char SigGenUnitCoherentEnabledKey[] = "// Signal Generator Unit Coherent Enabled %d\n";
  static constexpr char SigGenUnitAmplitudeKey[] = "// Signal Generator Unit Amplitude %d\n";
  static constexpr char SigGenUnitPhaseKey[] = "// Signal Generator Unit Phase %d\n";
  static constexpr char SigGenUnitNoiseEnabledKey[] = "// Signal Generator Unit Noise Enabled %d\n";
  static constexpr char SigGenUnitThermalNoiseSNRKey[] = "// Signal Generator Unit Thermal Noise SNR %d\n";
  static constexpr char SigGenUnitPhaseNoiseSNRKey[] = "// Signal Generator Unit Phase Noise SNR %d\n";
  static constexpr char SigGenUnitPhaseNoiseBandwidthKey[] = "// Signal Generator Unit Phase Noise Bandwidth %d\n";
  static constexpr char SigGenUnitEnabledKey[] = "// Signal Generator Unit Enabled %d\n";
  static constexpr char SigGenUnitExpandedKey[] = "// Signal Generator Unit Expanded %d\n";

  // DAC data file: KR5 neither writes nor reads one, it only recognises it.
  static constexpr char DACFileHeader[] = "// Kestrion DAC data file, please do not hand-edit.\n";
  static constexpr char DACDataKey[] = "// DAC Data\n";
  static constexpr char DACDataNameKey[] = "// DAC Data Name\n";
  static constexpr char DACCommentsKey[] = "// DAC Comments\n";

  // Annotations of plot and channel data files; in no key list.
  static constexpr char AnnotationEndKey[] = "// Annotation End\n";
  static constexpr char AnnotationStyleKey[] = "// Annotation Style\n";
  static constexpr char AnnotationTextKey[] = "// Annotation Text\n";
  static constexpr char AnnotationXPositionKey[] = "// Annotation X Position\n";
  static constexpr char AnnotationYPositionKey[] = "// Annotation Y Position\n";

  // File-name extensions and names.
  static constexpr char TimeDomainDataExtension[] = ".Time_Domain_Data";
  static constexpr char HardwareHistogramDataExtension[] = ".Hardware_Histogram_Data";
  static constexpr char PlotDataExtension[] = ".Plot_Data";
  static constexpr char SigGenDataExtension[] = ".SigGen_Data";
  static constexpr char DACDataExtension[] = ".DAC_Data";
  // Appended to an existing data file's name before it is overwritten.
  static constexpr char BackupExtension[] = ".Backup";
  static constexpr char TimeDomainExportedDataExtension[] = ".Time_Domain_Exported_Data";
  static constexpr char FFTExportedDataExtension[] = ".FFT_Exported_Data";
  static constexpr char TwoToneFFTExportedDataExtension[] = ".2Tone_FFT_Exported_Data";
  static constexpr char HistogramExportedDataExtension[] = ".Histogram_Exported_Data";
  static constexpr char HardwareHistogramExportedDataExtension[] = ".Hardware_Histogram_Exported_Data";
  static constexpr char ChannelFilePrefix[] = "Channel_File_";
  static constexpr char PlotFilePrefix[] = "Plot_File_";
  // The two kinds of channel data, as the open dialogs show them.
  static constexpr char TimeDomainDataName[] = "Time Domain";
  static constexpr char HistogramDataName[] = "Histogram";
  // Marker lines of ASCII data files written by Kestrion 4.0.
  static constexpr char LegacyGeneratedByMarker[] = "Generated by:";
  static constexpr char LegacyProductMarker[] = "Tarvex's Kestrion 4.0";

  // The keys of each kind, header line first.
  static constexpr std::array<const char*, 19> ChannelKeys = {
      ChannelFileHeader,
      ChannelAnnotationChannelNameKey,
      ChannelBrightnessKey,
      ChannelColorKey,
      ChannelCommentKey,
      ChannelDataKey,
      ChannelExportNameKey,
      ChannelExportPathKey,
      ChannelImportNameKey,
      ChannelImportPathKey,
      ChannelNameKey,
      ChannelStyleKey,
      ChannelDataTypeKey,
      ChannelSampleWidthKey,
      ChannelSamplingRateKey,
      ChannelExclusionAreaLine1PositionKey,
      ChannelExclusionAreaLine2PositionKey,
      ChannelInclusionAreaLine1PositionKey,
      ChannelInclusionAreaLine2PositionKey,
  };
  static constexpr std::array<const char*, 44> PlotKeys = {
      PlotFileHeader,
      PlotAxisBrightnessKey,
      PlotAxisColorKey,
      PlotAxisXDisplayedKey,
      PlotAxisYDisplayedKey,
      PlotBackgroundBrightnessKey,
      PlotBackgroundGradientDisplayedKey,
      PlotBackgroundGradientStyleKey,
      PlotBackgroundStartColorKey,
      PlotBackgroundStopColorKey,
      PlotCommentKey,
      PlotImageNameKey,
      PlotImagePathKey,
      PlotMajorGridBrightnessKey,
      PlotMajorGridColorKey,
      PlotMajorGridStyleKey,
      PlotMajorGridXDisplayedKey,
      PlotMajorGridYDisplayedKey,
      PlotMinorGridBrightnessKey,
      PlotMinorGridColorKey,
      PlotMinorGridStyleKey,
      PlotMinorGridXDisplayedKey,
      PlotMinorGridYDisplayedKey,
      PlotNameKey,
      PlotChannelFileNamesKey,
      PlotTypeKey,
      PlotDataTypeKey,
      PlotDefaultXAxisSpanKey,
      PlotDefaultYAxisSpanKey,
      PlotFFTWindowKey,
      PlotFFTDBBinsToOmitKey,
      PlotFFTFundamentalBinsToOmitKey,
      PlotFFTHarmonicBinsToOmitKey,
      PlotFFTNumberOfHarmonicsKey,
      PlotFFTXAxisUnitsFrequencyKey,
      PlotFFTdBUnitsdBFSKey,
      PlotFFTYAxisUnitsdBFSKey,
      PlotFFTIgnoreExclusionMasksKey,
      PlotFFTDisplayACPRKey,
      PlotFFTDisplayHarmonicLabelsKey,
      PlotFFTDisplayNoiseKey,
      PlotFFTSamplingRateKey,
      PlotXAxisSpanKey,
      PlotYAxisSpanKey,
  };
  static constexpr std::array<const char*, 20> SigGenKeys = {
      SigGenFileHeader,
      SigGenNameKey,
      SigGenCommentKey,
      SigGenSamplingRateKey,
      SigGenSampleWidthKey,
      SigGenBufferSizeKey,
      SigGenDistortionEnabledKey,
      SigGenQuantizationEnabledKey,
      SigGenDistortionCoefficientKey,
      SigGenUnitWaveformTypeKey,
      SigGenUnitFrequencyKey,
      SigGenUnitCoherentEnabledKey,
      SigGenUnitAmplitudeKey,
      SigGenUnitPhaseKey,
      SigGenUnitNoiseEnabledKey,
      SigGenUnitThermalNoiseSNRKey,
      SigGenUnitPhaseNoiseSNRKey,
      SigGenUnitPhaseNoiseBandwidthKey,
      SigGenUnitEnabledKey,
      SigGenUnitExpandedKey,
  };
  static constexpr std::array<const char*, 4> DACKeys = {DACFileHeader, DACDataKey, DACDataNameKey, DACCommentsKey};

  // Tells which kind of data file the file holds: the first decisive line
  // decides (in a file KR5 wrote, its header line). A file of plain numbers
  // is dftASCII. When a reader expected another kind (expected is not
  // dftNone) and showMessage is set, an error box tells the user where the
  // file can be opened instead. An unreadable or empty file is dftUnknown
  // without a box.
  static TDataFileType GetDataFileType(const QString& fileName, TDataFileType expected, bool showMessage);
  // Where GetDataFileType logs: the data module's own logger while it exists
  // (it sets and clears this), else nowhere.
  static TMyCodeSiteObject* FileTypeLogger;
};
