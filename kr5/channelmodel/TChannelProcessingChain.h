#pragma once

#include "platform/dataflow/SampleStage.h"

enum class ChainStage;

// The processing stages of one plot channel and their chain for a plot type
// (the plot-type table names each type's stages):
//
//   1 time domain         Raw → GeneralStats → Cooked
//   2 FFT, 6 two-tone FFT Raw → GeneralStats → FFT → Cooked
//   3 histogram           Raw → GeneralStats → Histogram → Cooked
//   4 INL                 Raw → GeneralStats → Histogram → INL → Cooked
//   5 DNL                 Raw → GeneralStats → Histogram → DNL → Cooked
//
// Raw's input is the channel's connection to the signal source and is left
// alone here; every link behind it is remade on each change, so no stage of
// an earlier chain goes on receiving blocks it no longer displays.
class TChannelProcessingChain {
public:
  TChannelProcessingChain() = default;
  TChannelProcessingChain(const TChannelProcessingChain&) = delete;
  TChannelProcessingChain& operator=(const TChannelProcessingChain&) = delete;

  // The name a plot type's chain is logged with, nullptr for an unknown type.
  static const char* PlotTypeName(int plotType);

  // Removes every link behind Raw's input.
  void Unlink();
  // Unlinks, then links the chain of the plot type; an unknown type links
  // nothing and gives false.
  bool Link(int plotType);

  kr::SampleStage Raw;
  kr::SampleStage GeneralStats;
  kr::SampleStage FFT;
  kr::SampleStage Histogram;
  kr::SampleStage INL;
  kr::SampleStage DNL;
  kr::SampleStage Cooked;

private:
  kr::SampleStage* stageOf(ChainStage stage);
};
