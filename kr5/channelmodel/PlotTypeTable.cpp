/*
 * Holds the fixed table that describes each plot type and answers lookups in it by number. A row
 * ties a type to its chain stages, readouts, axis styles, titles and file names. INL and DNL both
 * run the histogram stage first, and the two spectrum types share the FFT stage. Lookups hand out
 * pointers and references into the table, which lives as long as the program, so callers need not
 * copy or free a row.
 */
#include "kr5/channelmodel/PlotTypeTable.h"

namespace {

using F = kr::PlotLabelFormat;
using S = kr::PlotPrecisionStyle;
using C = ChainStage;

constexpr AxisLabelStyle kCounts{F::Thousands, 0, S::SignificantDigits};
constexpr AxisLabelStyle kFrequency{F::Prefix, 3, S::SignificantDigits};
// No row uses this style; it reaches an axis only through SpectrumXLabels.
constexpr AxisLabelStyle kBins{F::Thousands, 3, S::SignificantDigits};
// The only style here with fixed decimal points; the others count significant digits.
constexpr AxisLabelStyle kDecibels{F::Value, 0, S::FixedDecimalPoints};
constexpr AxisLabelStyle kLinearity{F::Thousands, 2, S::SignificantDigits};

// clang-format off
const std::array<PlotTypeRow, 6> kRows{{
    {.Number = kTimeDomainPlot, .Name = "Time Domain", .Data = PlotDataKind::Samples,
     .Readout = ReadoutFormId::TimeDomain, .ReadoutCaption = "Time Domain Readouts", .XLabels = kCounts,
     .YLabels = kCounts, .XTitle = "Sample", .YTitle = "Amplitude (codes)", .ExportExtension = ".Time_Domain_Exported_Data", .Command = "ActionTimeDomain"},
    {.Number = kFFTPlot, .Name = "FFT", .Data = PlotDataKind::Spectrum, .Stages = {C::FFT, C::None},
     .Readout = ReadoutFormId::FFT, .ReadoutCaption = "FFT Readouts", .XLabels = kFrequency, .YLabels = kDecibels,
     .XTitle = "Frequency", .YTitle = "Amplitude", .FlatDataCalculation = "an FFT", .ExportExtension = ".FFT_Exported_Data", .StatsLogFile = "FFTLog.csv",
     .StatsReportFile = "FFTLog.txt", .Command = "ActionFFT"},
    {.Number = kHistogramPlot, .Name = "Histogram", .Data = PlotDataKind::CodeCounts,
     .Stages = {C::Histogram, C::None}, .Readout = ReadoutFormId::Histogram, .ReadoutCaption = "Histogram Readouts",
     .XLabels = kCounts, .YLabels = kCounts, .XTitle = "Code", .YTitle = "Count", .ExportExtension = ".Histogram_Exported_Data",
     .Command = "ActionHistogram"},
    {.Number = kINLPlot, .Name = "INL", .Data = PlotDataKind::CodeLinearity, .Stages = {C::Histogram, C::INL},
     .Readout = ReadoutFormId::INLDNL, .ReadoutCaption = "INL Readouts", .XLabels = kCounts, .YLabels = kLinearity,
     .XTitle = "Code", .YTitle = "INL (LSB)",
     .FlatDataCalculation = "an INL", .ExportExtension = ".Time_Domain_Exported_Data", .Command = "ActionINL"},
    {.Number = kDNLPlot, .Name = "DNL", .Data = PlotDataKind::CodeLinearity, .Stages = {C::Histogram, C::DNL},
     .Readout = ReadoutFormId::INLDNL, .ReadoutCaption = "DNL Readouts", .XLabels = kCounts, .YLabels = kLinearity,
     .XTitle = "Code", .YTitle = "DNL (LSB)",
     .FlatDataCalculation = "a DNL", .ExportExtension = ".Time_Domain_Exported_Data", .Command = "ActionDNL"},
    {.Number = kTwoToneFFTPlot, .Name = "2-Tone FFT", .Data = PlotDataKind::Spectrum, .TwoTone = true,
     .Stages = {C::FFT, C::None}, .Readout = ReadoutFormId::TwoToneFFT, .ReadoutCaption = "FFT 2-Tone Readouts",
     .XLabels = kFrequency, .YLabels = kDecibels, .XTitle = "Frequency", .YTitle = "Amplitude",
     .FlatDataCalculation = "a 2-Tone FFT",
     .ExportExtension = ".2Tone_FFT_Exported_Data", .StatsLogFile = "2ToneFFTLog.csv",
     .StatsReportFile = "2ToneFFTLog.txt", .Command = "Action2ToneFFT"},
}};
// clang-format on

} // namespace

// A view of the table itself, not a copy. The rows must stay in number order, as the header
// promises.
std::span<const PlotTypeRow> PlotTypeTable() { return kRows; }

// Compares the stored numbers and does not index by them, so 0, 7 or a negative number simply
// finds nothing.
const PlotTypeRow* FindPlotType(int number) {
  for (const PlotTypeRow& row : kRows)
    if (row.Number == number)
      return &row;
  return nullptr;
}

// The fallback is the first row, so the time domain must stay at the front of the table:
// PlotTypeOf(7) gives the same row as PlotTypeOf(1).
const PlotTypeRow& PlotTypeOf(int number) {
  const PlotTypeRow* row = FindPlotType(number);
  return row ? *row : kRows.front();
}

// The spectrum rows carry the frequency style and title as their defaults; this and SpectrumXTitle
// should get the same flag, or labels and title would disagree.
AxisLabelStyle SpectrumXLabels(bool frequency) { return frequency ? kFrequency : kBins; }
const char* SpectrumXTitle(bool frequency) { return frequency ? "Frequency" : "Bin"; }
