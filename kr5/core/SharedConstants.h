#pragma once

// Names and factors fixed at build time that every unit of KR5 shares.

// Folders, each ending with '/'. The first three are joined to the program's
// folder, the others to the data folder. The quick-access folder is the
// user's own: fixed file names in a folder other users can write could be
// planted there.
inline constexpr char DataDir[] = "Data/";
inline constexpr char HelpDir[] = "Help/";
inline constexpr char HelpVideosDir[] = "Help/Videos/";
inline constexpr char DataLogsDir[] = "DataLogs/";
inline constexpr char DataDumpsDir[] = "DataDumps/";
inline constexpr char PlotDataDir[] = "PlotData/";
inline constexpr char ChannelDataDir[] = "ChannelData/";
inline constexpr char DACDataDir[] = "DACData/";
inline constexpr char ConfigDir[] = "Config/";
inline constexpr char LogFilesDir[] = "LogFiles/";
inline constexpr char SigGenDataDir[] = "SigGenData/";
inline constexpr char ImagesDir[] = "Images/";
inline constexpr char ExportsDir[] = "Exports/";
inline constexpr char ImportsDir[] = "Imports/";
inline constexpr char QuickAccessDir[] = "Temp/";

// Unit suffixes of readout values.
inline constexpr char dBFSUnits[] = " dBFS";
inline constexpr char LSBsUnits[] = " LSBs";

// Names of the annotations and limit lines on a plot surface; plot windows
// and channels find their objects again by these exact texts.
inline constexpr char FixedReadoutAnnotationName[] = "FixedReadoutAnnotation";
inline constexpr char CursorReadoutAnnotationName[] = "CursorReadoutAnnotation";
inline constexpr char InsufficientCodesAnnotationName[] = "InsufficientCodesAnnotation";
inline constexpr char ExclusionLimitNameFormat[] = "ExclusionLimit%d-%d";
inline constexpr char InclusionLimitNameFormat[] = "InclusionLimit%d-%d";
inline constexpr char HarmonicLimitLineName[] = "HarmonicLimitLine";
inline constexpr char IMDLimitLineName[] = "IMDLimitLine";
inline constexpr char MissingCodeLimitLineName[] = "MissingCodeLimitLine";
inline constexpr char HarmonicAnnotationName[] = "HarmonicAnnotation";
inline constexpr char HarmonicsAnnotationName[] = "HarmonicsAnnotation";
inline constexpr char IMDAnnotationName[] = "IMDAnnotation";
// Spelled with two m's: stored plots name their objects this way.
inline constexpr char AverageNoiseLimitName[] = "AverageNoiseLimmit";
inline constexpr char NoiseFloorLimitName[] = "NoiseFloorLimit";

inline constexpr char SampleWidthTooSmallFormat[] = "Selected sample width (%d) too small, setting width to (%d)";
inline constexpr char ActiveChannelFormat[] = ",  Active Channel: %s";
inline constexpr char ActiveChannelNumberFormat[] = ",  Active Channel: %s (Channel %d)";

// Plot display factors.
inline constexpr double BarWidthDivisor = 100.0;
inline constexpr double ACPRBandBlend = 0.7;
inline constexpr double ExclusionAreaBlend = 0.7;
inline constexpr double InclusionAreaBlend = 0.7;
