#pragma once

#include "kr5/core/CommonUtility.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The text of a plot data file and its reading, without any widget: what a
// plot window writes, and what a file that came from anywhere holds.

struct PlotFileAnnotation {
  int Style = 0;
  // Lines joined by CR.
  QString Text;
  // Percent of the plot area; the middle when the file gives no position.
  double X = 50.0;
  double Y = 50.0;
};

// The fields a reader found are set; the writer writes every field, an unset
// one as 0, and the axis spans only when set.
struct PlotFileContent {
  std::optional<QString> Name;
  std::optional<int> DataType;
  std::optional<int> PlotType;
  std::optional<TColor> MajorGridColor;
  std::optional<TColor> MinorGridColor;
  std::optional<int> MajorGridStyle;
  std::optional<int> MinorGridStyle;
  std::optional<bool> MajorGridX;
  std::optional<bool> MajorGridY;
  std::optional<bool> MinorGridX;
  std::optional<bool> MinorGridY;
  std::optional<int> MajorGridBrightness;
  std::optional<int> MinorGridBrightness;
  std::optional<TColor> AxisColor;
  std::optional<bool> AxisX;
  std::optional<bool> AxisY;
  std::optional<int> AxisBrightness;
  std::optional<TColor> BackgroundStartColor;
  std::optional<TColor> BackgroundStopColor;
  std::optional<int> BackgroundBrightness;
  std::optional<bool> GradientDisplayed;
  std::optional<int> GradientStyle;
  std::optional<double> DefaultXAxisSpan;
  std::optional<double> DefaultYAxisSpan;
  std::optional<int> FFTWindow;
  std::optional<int> DCBins;
  std::optional<int> FundamentalBins;
  std::optional<int> HarmonicBins;
  // 1 to 15.
  std::optional<int> HarmonicCount;
  std::optional<bool> XAxisFrequency;
  std::optional<bool> dBFS;
  std::optional<bool> IgnoreExclusionMasks;
  std::optional<bool> DisplayACPR;
  std::optional<bool> DisplayHarmonicLabels;
  std::optional<bool> DisplayNoise;
  QString ImageName;
  // Channel data files without folder, in channel order.
  QStringList ChannelFiles;
  std::optional<double> XAxisSpan;
  std::optional<double> YAxisSpan;
  std::vector<PlotFileAnnotation> Annotations;
  // The comment as RTF lines.
  QStringList Comment;
};

// The whole file: CR LF line ends, UTF-8, '.' as decimal separator. Every
// span and position reads back as the same double.
std::string WritePlotDataFile(const PlotFileContent& content);

struct PlotFileRead {
  PlotFileContent Content;
  // False when a value line could not be read: reading stopped there, the
  // fields before it are set. errors then holds "message\n\nBuffer: line".
  bool Complete = true;
};

PlotFileRead ReadPlotDataFile(const QByteArray& bytes, QStringList& errors);

// The largest plot data file read: settings, channel file names, annotations
// and a comment.
inline constexpr std::size_t kMaxPlotFileBytes = std::size_t{16} << 20;
