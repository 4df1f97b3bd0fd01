/*
 * Answers which sample width and rate apply now and sends captured blocks into the processing
 * graph. The general getters branch on DataSource to the hardware, generator or import values, and
 * a source that cannot be reached is logged and replaced by a default. Rates from those three
 * sources pass through applyOverride, so the user's rate replaces them while the switch is on. The
 * global Data is tested before use because the link also works without it. The overriding rate is
 * taken from Persistence at construction and put back at destruction.
 */
#include "kr5/shell/TSLDataLink.h"

#include "kr5/acquisition/TADCChannelInfo.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/routing/TFormRoutingPanel.h"
#include "kr5/shell/TAppPersistence.h"
#include "kr5/shell/TData.h"

namespace {

// Writes nothing: stands in while no logging layer exists.
TMyCodeSiteObject silentLogger;

// Null both without a data module and without generator settings, so callers need a single test.
const TSigGenInfo* sigGenInfo() { return Data ? Data->SigGenInfo : nullptr; }

} // namespace

TSLDataLink::TSLDataLink()
    : Logger(FormCodeSite ? FormCodeSite->GetCodeSiteObject("TSLDataLink", "Data Link Module", false, 0xFF84E0)
                          : &silentLogger) {
  Logger->EnterMethod("TSDLataLink constructor");
  // Assigned directly rather than through the setter, so restoring the rate emits no signal.
  if (Data && Data->Persistence)
    OverriddenSamplingRate = Data->Persistence->OverriddenSamplingRate;
  SLGenericReal.Enabled = true;
  Logger->ExitMethod("TSDLataLink constructor");
}

TSLDataLink::~TSLDataLink() {
  Logger->EnterMethod("TSDLataLink destructor");
  // The rate the user set last comes back at the next start; the switch
  // itself is not kept, every run starts with the override off.
  if (Data && Data->Persistence)
    Data->Persistence->OverriddenSamplingRate = OverriddenSamplingRate;
  // Whatever still listens learns that no more blocks come; the component's
  // links end with it.
  SLGenericReal.SendStopCommand();
  Logger->ExitMethod("TSDLataLink destructor");
  if (FormCodeSite && Logger != &silentLogger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TSLDataLink::SetAcquiredChannels(int count) {
  const TMethodLog log(Logger, "TSLDataLink::SetAcquiredChannels");
  // Stored before the panel is called, so that a panel reading the count gets the new one.
  AcquiredChannels = count;
  if (Data && Data->RoutingPanel)
    Data->RoutingPanel->CheckMultipleChannelMode();
}

void TSLDataLink::SetImportSampleWidth(int bits) {
  const TMethodLog log(Logger, "TSLDataLink::SetImportSampleWidth");
  ImportSampleWidth = bits;
  // The data module holds a second copy of the width; setting the member directly would leave the
  // two different.
  if (Data)
    Data->ImportFileSampleWidth = bits;
}

void TSLDataLink::SetImportSamplingRate(double rate) {
  const TMethodLog log(Logger, "TSLDataLink::SetImportSamplingRate");
  ImportSamplingRate = rate;
  if (Data)
    Data->ImportFileSamplingRate = rate;
}

int TSLDataLink::GetSampleWidth() const {
  const TMethodLog log(Logger, "TSLDataLink::GetSampleWidth");
  switch (DataSource) {
  case ssADC:
    return GetHWSampleWidth();
  case ssSigGen:
    return GetSGSampleWidth();
  // Returned as set, with no fall-back: it is 0 until SetImportSampleWidth or a direct write
  // changes it.
  case ssImportedData:
    return ImportSampleWidth;
  default:
    Logger->Error("SLDataLink->GetSampleWidth: Unknown DataSource type");
    return DefaultSampleWidth;
  }
}

int TSLDataLink::GetHWSampleWidth() const {
  const TMethodLog log(Logger, "TSLDataLink::GetHWSampleWidth");
  if (const TADCChannelInfo* channel = selectedADCChannel())
    return channel->SampleWidth;
  Logger->Error("TSLDataLink::GetHWSampleWidth: Selected hardware null");
  return DefaultSampleWidth;
}

int TSLDataLink::GetSGSampleWidth() const {
  const TMethodLog log(Logger, "TSLDataLink::GetSGSampleWidth");
  if (const TSigGenInfo* info = sigGenInfo())
    return info->SampleWidth;
  Logger->Error("SLDataLink->GetSGSampleWidth: SigGenInfo NULL");
  return DefaultSampleWidth;
}

double TSLDataLink::GetSamplingRate() const {
  const TMethodLog log(Logger, "TSLDataLink::GetSamplingRate");
  switch (DataSource) {
  case ssADC:
    // The hardware and generator getters apply the override themselves; only the import rate needs
    // it here.
    return GetHWSamplingRate();
  case ssSigGen:
    return GetSGSamplingRate();
  case ssImportedData:
    return applyOverride(ImportSamplingRate);
  default:
    Logger->Error("SLDataLink->GetSamplingRate: Unknown DataSource type");
    // An unknown source gives the plain default, even while the override is on.
    return DefaultSamplingRate;
  }
}

double TSLDataLink::GetHWSamplingRate() const {
  const TMethodLog log(Logger, "TSLDataLink::GetHWSamplingRate");
  double rate = DefaultSamplingRate;
  if (const TADCChannelInfo* channel = selectedADCChannel())
    rate = channel->ClockFrequency;
  else
    Logger->Error("TSLDataLink::GetHWSamplingRate: Selected hardware null");
  // Applied after the fall-back, so with the override on the user's rate is returned even when no
  // channel is selected.
  return applyOverride(rate);
}

double TSLDataLink::GetSGSamplingRate() const {
  const TMethodLog log(Logger, "TSLDataLink::GetSGSamplingRate");
  double rate = DefaultSamplingRate;
  if (const TSigGenInfo* info = sigGenInfo())
    rate = info->SamplingRate;
  else
    Logger->Error("SLDataLink->GetSGSamplingRate: SigGenInfo NULL");
  return applyOverride(rate);
}

void TSLDataLink::SendCapturedBlock(const kr::RealBuffer& block, double samplingRate) {
  const TMethodLog log(Logger, "TSLDataLink::SendCapturedBlock");
  // Set before the start command, so that a listener asking for the width or rate during the block
  // gets the hardware's.
  DataSource = ssADC;
  // With a block captured at 125 MHz and an active override of 100 MHz, the start command carries
  // 100 MHz; the samples themselves are unchanged.
  SLGenericReal.SendStartCommand(applyOverride(samplingRate));
  SLGenericReal.SendData(block);
  SLGenericReal.SendStopCommand();
}

double TSLDataLink::applyOverride(double rate) const { return SamplingRateOverridden ? OverriddenSamplingRate : rate; }

// The board, the DUT and the channel must all be selected.
const TADCChannelInfo* TSLDataLink::selectedADCChannel() const {
  const THardware* hardware = Data ? Data->Hardware : nullptr;
  if (!hardware || !hardware->SelectedADCBoard || !hardware->SelectedADCDUT)
    return nullptr;
  // Can still be null when no channel is selected; callers test the result.
  return hardware->SelectedADCChannel;
}

void TSLDataLink::SetSamplingRateOverridden(bool on) {
  const TMethodLog log(Logger, "TSLDataLink::SetSamplingRateOverridden");
  if (on == SamplingRateOverridden)
    return;
  // Stored before the signal, because listeners read the member instead of receiving the value.
  SamplingRateOverridden = on;
  emit samplingRateOverrideChanged();
}

void TSLDataLink::SetOverriddenSamplingRate(double rate) {
  const TMethodLog log(Logger, "TSLDataLink::SetOverriddenSamplingRate");
  // Exact comparison on purpose: NaN never equals itself, so it always notifies.
  if (rate == OverriddenSamplingRate)
    return;
  // Kept and announced even while the override is off; the getters use it once the switch is on.
  OverriddenSamplingRate = rate;
  emit overriddenSamplingRateChanged();
}
