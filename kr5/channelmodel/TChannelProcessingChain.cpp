/*
 * Links the stages of a channel into the chain its plot type needs. Link removes the old links,
 * looks up the type's row and connects its stages one after another between GeneralStats and
 * Cooked; stageOf turns the table's stage values into the member stages.
 */
#include "kr5/channelmodel/TChannelProcessingChain.h"

#include "kr5/channelmodel/PlotTypeTable.h"

#include <initializer_list>

const char* TChannelProcessingChain::PlotTypeName(int plotType) {
  const PlotTypeRow* row = FindPlotType(plotType);
  return row ? row->Name : nullptr;
}

void TChannelProcessingChain::Unlink() {
  Raw.Output().UnlinkAll();
  for (kr::SampleStage* stage : {&GeneralStats, &FFT, &Histogram, &INL, &DNL, &Cooked}) {
    stage->Input().UnlinkAll();
    stage->Output().UnlinkAll();
  }
}

// The null result for None lets Link skip the unused places in a row.
kr::SampleStage* TChannelProcessingChain::stageOf(ChainStage stage) {
  switch (stage) {
  case ChainStage::FFT:
    return &FFT;
  case ChainStage::Histogram:
    return &Histogram;
  case ChainStage::INL:
    return &INL;
  case ChainStage::DNL:
    return &DNL;
  case ChainStage::None:
    break;
  }
  return nullptr;
}

bool TChannelProcessingChain::Link(int plotType) {
  Unlink();
  const PlotTypeRow* row = FindPlotType(plotType);
  if (row == nullptr)
    return false;
  Raw.Output().Link(GeneralStats.Input());
  // The end of the chain so far. For type 4 it moves from GeneralStats to Histogram to INL, which
  // then feeds Cooked; for type 1 it stays at GeneralStats.
  kr::SampleStage* last = &GeneralStats;
  for (ChainStage stage : row->Stages)
    if (kr::SampleStage* next = stageOf(stage)) {
      last->Output().Link(next->Input());
      last = next;
    }
  last->Output().Link(Cooked.Input());
  return true;
}
