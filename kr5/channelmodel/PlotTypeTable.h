#pragma once

#include "platform/plot/PlotTypes.h"

#include <array>
#include <span>

// The six plot types a plot window shows, one row each. Plot files and the
// plot information store a type by its number, so the numbers never change.
constexpr int kTimeDomainPlot = 1;
constexpr int kFFTPlot = 2;
constexpr int kHistogramPlot = 3;
constexpr int kINLPlot = 4;
constexpr int kDNLPlot = 5;
constexpr int kTwoToneFFTPlot = 6;

// What a plot type draws: samples against time, a spectrum, a count per
// code, or a linearity curve per code.
enum class PlotDataKind { Samples, Spectrum, CodeCounts, CodeLinearity };

// The stages a channel's chain passes a block through between its general
// statistics and its cooked output.
enum class ChainStage { None, FFT, Histogram, INL, DNL };

// The readout form a plot type shows; the readouts map each to their form.
enum class ReadoutFormId { TimeDomain, FFT, TwoToneFFT, Histogram, INLDNL };

// How an axis writes its labels.
struct AxisLabelStyle {
  kr::PlotLabelFormat Format = kr::PlotLabelFormat::Thousands;
  int Precision = 0;
  kr::PlotPrecisionStyle Style = kr::PlotPrecisionStyle::SignificantDigits;
};

struct PlotTypeRow {
  int Number = 0;
  // The name the channel chain and the logs use ("Time Domain", "FFT" …).
  const char* Name = "";
  PlotDataKind Data = PlotDataKind::Samples;
  // True for the two-tone spectrum.
  bool TwoTone = false;
  std::array<ChainStage, 2> Stages{ChainStage::None, ChainStage::None};
  ReadoutFormId Readout = ReadoutFormId::TimeDomain;
  const char* ReadoutCaption = "";
  // A spectrum's X axis in frequency; it takes the bin style when the FFT
  // controls show bins.
  AxisLabelStyle XLabels;
  AxisLabelStyle YLabels;
  // The axes' titles: what they count and in which unit. A spectrum's Y
  // title takes the decibel reference the window shows (dBFS or dBc), its X
  // title is SpectrumXTitle's.
  const char* XTitle = "";
  const char* YTitle = "";
  // The calculation named when the data is a flat line, or nullptr when the
  // type draws flat data.
  const char* FlatDataCalculation = nullptr;
  // The extension of the channel's exported data in this type.
  const char* ExportExtension = "";
  // The statistics log and report a spectrum appends to, or nullptr.
  const char* StatsLogFile = nullptr;
  const char* StatsReportFile = nullptr;
  // The id of the plot window's command that enters the type.
  const char* Command = "";

  bool Spectrum() const { return Data == PlotDataKind::Spectrum; }
  // The histogram and the linearity curves are drawn over codes; they alone
  // show a board's histogram data.
  bool OverCodes() const { return Data == PlotDataKind::CodeCounts || Data == PlotDataKind::CodeLinearity; }
  // The Y axis can be zoomed to the converter's full scale.
  bool FullScaleY() const { return Data == PlotDataKind::Samples || Data == PlotDataKind::CodeCounts; }
};

// Every plot type, in number order.
std::span<const PlotTypeRow> PlotTypeTable();
// The row of a type number, nullptr for an unknown number.
const PlotTypeRow* FindPlotType(int number);
// The row of a type number; an unknown number gives the time domain's row.
const PlotTypeRow& PlotTypeOf(int number);
// A spectrum's X axis labels: in frequency or in bins.
AxisLabelStyle SpectrumXLabels(bool frequency);
// A spectrum's X title, in frequency or in bins.
const char* SpectrumXTitle(bool frequency);
