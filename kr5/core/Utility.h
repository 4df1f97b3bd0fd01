#pragma once

#include "kr5/core/CommonUtility.h"
#include "kr5/core/TFFTArea.h"

#include <QString>
#include <Qt>

#include <vector>

class TMyCodeSiteObject;
struct TXYData;
namespace kr {
class RealBuffer;
} // namespace kr

// The plot and channel helpers shared by the plot windows, the plot channels,
// the main window and the data module. The data module initialises the module
// after the logging layer exists and finalises it before the layer goes; the
// helpers that log their entry and exit do so only in between.
extern TMyCodeSiteObject* UtilityLogger;
extern bool UtilityModuleInitialised;
void InitializeUtilityModule();
void FinalizeUtilityModule();

// True for the names the plot window gives the user's own annotations:
// "Annotation " followed by nothing but decimal digits.
bool IsUserAnnotation(const QString& name);
// The brush of an annotation for the plot window's background style code.
Qt::BrushStyle GetAnnotationBrushStyle(int style);
// Red, lime, fuchsia and aqua for channels 1 to 4, white for any other.
TColor GetDefaultChannelColor(int channel);

// True when there are no Y values or all equal the first one exactly.
bool IsFlatData(const TXYData& data);
// The bits needed to hold the span of the Y values, measured from zero when
// all are positive or all negative (codes 0 to 256 need 9 bits, -128 to 127
// need 8); 0 for no values, -1 when the span is not a finite 63-bit number.
int CalculateSampleWidth(const TXYData& data);
// The same, for values from lowest to highest (an empty range: lowest
// infinity, highest minus infinity).
int SampleWidthOfRange(double lowest, double highest);
// Moves two's-complement Y values to offset binary: adds half scale, limits
// to full scale. A width of 0 or less is worked out as CalculateSampleWidth
// plus one. Returns the width used, -1 when no usable width results.
int ConvertToOffsetBinary(TXYData& data, int width);
// The sample-block forms of the two above: the width measured over the
// block's values, and the target written with as many values as the source
// (the target may be the source, or share its values: a shared block is
// copied before it is written, never changed under another reader; a target
// of its own of the source's length is written over, its memory reused).
int CalculateBufferSampleWidth(const kr::RealBuffer& buffer);
int ConvertBufferToOffsetBinary(const kr::RealBuffer& source, kr::RealBuffer& target, int width);
// True when a value of the block is below 0.0.
bool BufferHasNegativeValues(const kr::RealBuffer& buffer);
// How far count lies above the largest power of two not above it.
int GetPowerOfTwoExcess(int count);

// List-sort order of FFT areas: by LimitIndex, the order in which their
// limits were added (-1, 0 or 1).
int InclusionAndExclusionAreaSort(const TFFTArea* first, const TFFTArea* second);

// The label of a time X axis for the sampling rate, with x (in samples)
// scaled to it in value.
QString FormatTimeAxisUnits(double x, double& value, double rate);
// The next free numbered name: prefix, the highest first number among the
// files matching pattern plus offset plus one, "_" and the type name when
// one is given, then the extension. Without folder.
QString CreateDefaultFileName(const QString& pattern, const QString& prefix, const QString& extension,
                              const QString& typeName, int offset);
// Keeps an FFT statistics log (CSV, first column "mm/dd/yyyy") short: drops
// the lines older than days and, of the rest, keeps the newest lineLimit
// lines; lines without a date (the header) stay. The old log is left beside
// it with the extension ".bak". The limits are the settings' (the defaults
// are what the settings start with).
inline constexpr int DefaultMaxFFTCVSFileDays = 30;
inline constexpr int DefaultMaxFFTCVSFileLines = 60000;
void PruneFFTCVSLogFile(const QString& logFile, int days = DefaultMaxFFTCVSFileDays,
                        int lineLimit = DefaultMaxFFTCVSFileLines);
// Deletes the files matching pattern (folder and name pattern; "*.*" means
// every file) whose last write lies more than maxAgeDays back.
void DeleteOldFiles(const QString& pattern, double maxAgeDays, bool includeSubfolders);
