#pragma once

#include "kr5/channelmodel/TFFTControlSettings.h"
#include "platform/dataflow/RealBuffer.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// One analysis a channel asks for, with everything it reads taken when it is
// asked: the analysis may run on the channel's worker while the user changes
// the plot, and must not read the plot's objects from there.
struct TChannelJob {
  // A block goes through the whole chain of the plot type; a statistics job
  // analyses the stored block's spectrum again (areas or settings changed)
  // and leaves the trace alone.
  enum Kind { Block, Statistics };
  Kind What = Block;
  unsigned Serial = 0;
  kr::RealBuffer Samples;
  double SamplingRate = 0.0;
  int PlotType = 1;
  int DataType = 0;
  // The channel's sample width when asked, the data link's for the raw
  // conversion, and whether a width found in the data is kept by the link
  // (imported data).
  int SampleWidth = 14;
  int LinkSampleWidth = 8;
  bool WidthFollowsData = false;
  int MaxHistogramSampleWidth = 16;
  TFFTControlSettings Controls;
  int HarmonicCount = 7;
  // 0 leaves the engine's average count as it is (not a hardware capture
  // with averaging on).
  int AverageCount = 0;
  // The channel's averaging switch, and how many times it was set: the
  // engine takes a setting it has not taken yet (switching on again restarts
  // the average) before it analyses the job, and never from the
  // user-interface thread while it may be analysing another.
  bool Averaging = false;
  unsigned AveragingSwitches = 0;
  // The units of the figures (0 dBc, 1 dBFS): the engine moves to them
  // before it analyses the job, so a switch made while it analyses another
  // waits for nothing.
  int DBUnits = 1;
  // One byte per bin 0 … N/2−1 (see TBinMasks), shared with the jobs asked
  // before and after while the areas stay; none analyses every bin. AnyBin
  // false when no bin is left to analyse, and the spectrum is then not
  // analysed.
  std::shared_ptr<const std::vector<std::uint8_t>> Exclusion;
  std::shared_ptr<const std::vector<std::uint8_t>> Inclusion;
  bool AnyBin = true;
  // Whether the stages dump their blocks as numbers, and into which folder.
  bool Dump = false;
  QString DumpFolder;
};
