/*
 * Routes acquired samples to the channels. With one acquired channel the link's source feeds the
 * active channel directly; with several it feeds SLGenericRealMultiChannel, whose handler cuts
 * each buffer into blocks and sends them through one sink per channel. buildChannelDataSinks must
 * run after Channels is filled and before CheckMultipleChannelMode, which links those sinks.
 */
#include "kr5/channelmodel/TChannelDataLink.h"
#include "kr5/channels/TFormPlotChannel.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/plot/TFormPlot.h"
#include "platform/dataflow/RealBuffer.h"

#include <algorithm>

void TFormPlot::buildChannelDataSinks() {
  for (std::size_t i = 0; i < Channels.size(); ++i)
    ChannelDataSinks.push_back(std::make_unique<kr::SampleStage>());
  SLGenericRealMultiChannel.OnProcessData = [this](const kr::RealBuffer& in, kr::RealBuffer&, bool& sendOutput) {
    multiChannelData(in, sendOutput);
  };
}

void TFormPlot::CheckMultipleChannelMode() {
  const TMethodLog log(Logger, "CheckMultipleChannelMode");
  if (Environment.DataLink == nullptr)
    return;
  TChannelDataLink& link = *Environment.DataLink;
  const int acquired = link.AcquiredChannels();
  if (Logger)
    Logger->InfoFmt("Acquiring data from %d channels", acquired);
  kr::SampleOutput& source = link.SourceOutput();
  // The earlier route is dropped first, so the source never feeds the channels by both ways at
  // once.
  source.UnlinkAll();
  if (acquired > 1) {
    source.Link(SLGenericRealMultiChannel.Input());
    if (Logger)
      Logger->Info("Configuring plot for multi-channel data");
    for (std::size_t i = 0; i < Channels.size() && i < ChannelDataSinks.size(); ++i)
      if (Channels[i])
        ChannelDataSinks[i]->Output().Link(Channels[i]->Model.Raw.Input());
    return;
  }
  if (Logger)
    Logger->Info("Configuring plot for single channel data");
  // The sinks let go of the channels, so that the active one gets its data from the source alone.
  for (const auto& sink : ChannelDataSinks)
    sink->Output().UnlinkAll();
  if (ActiveChannel)
    source.Link(ActiveChannel->Model.Raw.Input());
}

void TFormPlot::multiChannelData(const kr::RealBuffer& buffer, bool& sendOutput) {
  // The stage passes nothing on itself; the data leaves through the sinks.
  sendOutput = false;
  const int acquired = Environment.DataLink ? Environment.DataLink->AcquiredChannels() : 0;
  if (acquired <= 0)
    return;
  // The channels' samples lie one block after another, not interleaved: 3000 values from 3
  // channels give 1000 each, and the second channel starts at index 1000.
  const std::size_t length = buffer.Size() / static_cast<std::size_t>(acquired);
  if (Logger)
    Logger->InfoFmt("Aquisition size (per channel): %d", static_cast<int>(length));
  const double rate = Environment.DataLink->GetSamplingRate();
  const std::span<const double> values = buffer.Values();
  const std::size_t blocks = std::min(static_cast<std::size_t>(acquired), ChannelDataSinks.size());
  for (std::size_t k = 0; k < blocks; ++k) {
    if (Logger)
      Logger->InfoFmt("Channel %d data sink", static_cast<int>(k + 1));
    kr::SampleStage& sink = *ChannelDataSinks[k];
    // Every block is a complete run of start, data and stop for its channel.
    sink.SendStartCommand(rate);
    sink.SendData(kr::RealBuffer(values.data() + k * length, length));
    sink.SendStopCommand();
  }
}
