/*
 * Wires a channel's sample stages into one line for a plot type. Link undoes the old wiring, then
 * runs Raw through GeneralStats and the type's own stages into Cooked. Plot type 4, for example,
 * gives Raw, GeneralStats, Histogram, INL, Cooked.
 */
#include "kr5/channels/TChannelProcessingChain.h"

#include <initializer_list>

const char* TChannelProcessingChain::PlotTypeName(int plotType) {
  switch (plotType) {
  case 1:
    return "Time Domain";
  case 2:
    return "FFT";
  case 3:
    return "Histogram";
  case 4:
    return "INL";
  case 5:
    return "DNL";
  case 6:
    return "2-Tone FFT";
  default:
    return nullptr;
  }
}

void TChannelProcessingChain::Unlink() {
  Raw.Output().UnlinkAll();
  for (kr::SampleStage* stage : {&GeneralStats, &FFT, &Histogram, &INL, &DNL, &Cooked}) {
    stage->Input().UnlinkAll();
    stage->Output().UnlinkAll();
  }
}

bool TChannelProcessingChain::Link(int plotType) {
  Unlink();
  // An unknown type returns false with the chain left unlinked, since Unlink has already run.
  if (PlotTypeName(plotType) == nullptr)
    return false;
  Raw.Output().Link(GeneralStats.Input());
  kr::SampleStage* last = &GeneralStats;
  auto append = [&last](kr::SampleStage& stage) {
    last->Output().Link(stage.Input());
    last = &stage;
  };
  switch (plotType) {
  case 2:
  case 6:
    append(FFT);
    break;
  case 3:
    append(Histogram);
    break;
  case 4:
    append(Histogram);
    append(INL);
    break;
  case 5:
    append(Histogram);
    append(DNL);
    break;
  default:
    break;
  }
  append(Cooked);
  return true;
}
