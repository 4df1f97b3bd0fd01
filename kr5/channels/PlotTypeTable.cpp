/*
 * Holds what differs between plot types as one constant row each: stages, readouts, axis labels,
 * export extension and log file names. Lookups go by plot number. FindPlotType reports an unknown
 * number as null, while PlotTypeOf falls back on the first row.
 */
#include "kr5/channels/PlotTypeTable.h"

namespace {

using F = kr::PlotLabelFormat;
using S = kr::PlotPrecisionStyle;
using C = ChainStage;

constexpr AxisLabelStyle kCounts{F::Thousands, 0, S::SignificantDigits};
constexpr AxisLabelStyle kFrequency{F::Prefix, 3, S::SignificantDigits};
// No row uses this style; SpectrumXLabels hands it out when a spectrum's X axis is in bins.
constexpr AxisLabelStyle kBins{F::Thousands, 3, S::SignificantDigits};
constexpr AxisLabelStyle kDecibels{F::Value, 0, S::FixedDecimalPoints};
constexpr AxisLabelStyle kLinearity{F::Thousands, 2, S::SignificantDigits};

// Values are given by position, so they must keep the order of PlotTypeRow's fields. The stage
// pair is in running order with None filling unused places: INL and DNL each come after Histogram,
// whose output they receive. The time-domain row must stay first, because PlotTypeOf uses the
// front row as its fallback.
const std::array<PlotTypeRow, 6> kRows{{
    {kTimeDomainPlot,
     "Time Domain",
     PlotDataKind::Samples,
     false,
     {C::None, C::None},
     ReadoutFormId::TimeDomain,
     "Time Domain Readouts",
     kCounts,
     kCounts,
     nullptr,
     ".Time_Domain_Exported_Data",
     nullptr,
     nullptr},
    {kFFTPlot,
     "FFT",
     PlotDataKind::Spectrum,
     false,
     {C::FFT, C::None},
     ReadoutFormId::FFT,
     "FFT Readouts",
     kFrequency,
     kDecibels,
     "an FFT",
     ".FFT_Exported_Data",
     "FFTLog.csv",
     "FFTLog.txt"},
    {kHistogramPlot,
     "Histogram",
     PlotDataKind::CodeCounts,
     false,
     {C::Histogram, C::None},
     ReadoutFormId::Histogram,
     "Histogram Readouts",
     kCounts,
     kCounts,
     nullptr,
     ".Histogram_Exported_Data",
     nullptr,
     nullptr},
    {kINLPlot,
     "INL",
     PlotDataKind::CodeLinearity,
     false,
     {C::Histogram, C::INL},
     ReadoutFormId::INLDNL,
     "INL Readouts",
     kCounts,
     kLinearity,
     "an INL",
     ".Time_Domain_Exported_Data",
     nullptr,
     nullptr},
    {kDNLPlot,
     "DNL",
     PlotDataKind::CodeLinearity,
     false,
     {C::Histogram, C::DNL},
     ReadoutFormId::INLDNL,
     "DNL Readouts",
     kCounts,
     kLinearity,
     "a DNL",
     ".Time_Domain_Exported_Data",
     nullptr,
     nullptr},
    {kTwoToneFFTPlot,
     "2-Tone FFT",
     PlotDataKind::Spectrum,
     true,
     {C::FFT, C::None},
     ReadoutFormId::TwoToneFFT,
     "FFT 2-Tone Readouts",
     kFrequency,
     kDecibels,
     "a 2-Tone FFT",
     ".2Tone_FFT_Exported_Data",
     "2ToneFFTLog.csv",
     "2ToneFFTLog.txt"},
}};

} // namespace

// The span refers to the static table, so it stays valid after the call.
std::span<const PlotTypeRow> PlotTypeTable() { return kRows; }

const PlotTypeRow* FindPlotType(int number) {
  for (const PlotTypeRow& row : kRows)
    if (row.Number == number)
      return &row;
  return nullptr;
}

// Gives a usable row for any number, so a caller that must tell an unknown type apart needs
// FindPlotType instead.
const PlotTypeRow& PlotTypeOf(int number) {
  const PlotTypeRow* row = FindPlotType(number);
  return row ? *row : kRows.front();
}

// The rows hold the frequency style for both spectrum types; the choice of bins is a user setting
// and is made here.
AxisLabelStyle SpectrumXLabels(bool frequency) { return frequency ? kFrequency : kBins; }
