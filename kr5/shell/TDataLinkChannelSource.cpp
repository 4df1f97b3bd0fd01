/*
 * Forwards the channel interface to the data link and caches nothing, so each getter reads the
 * link's present state.
 */
#include "kr5/shell/TDataLinkChannelSource.h"

#include "kr5/shell/TSLDataLink.h"

int TDataLinkChannelSource::DataSource() const { return link_.DataSource; }
// Assigns the link's field directly, while the two import setters below go through the link's own
// methods.
void TDataLinkChannelSource::SetDataSource(int source) { link_.DataSource = source; }
int TDataLinkChannelSource::AcquiredChannels() const { return link_.AcquiredChannels; }
int TDataLinkChannelSource::GetSampleWidth() const { return link_.GetSampleWidth(); }
int TDataLinkChannelSource::GetSGSampleWidth() const { return link_.GetSGSampleWidth(); }
int TDataLinkChannelSource::GetHWSampleWidth() const { return link_.GetHWSampleWidth(); }
int TDataLinkChannelSource::ImportSampleWidth() const { return link_.ImportSampleWidth; }
void TDataLinkChannelSource::SetImportSampleWidth(int bits) { link_.SetImportSampleWidth(bits); }
double TDataLinkChannelSource::GetSamplingRate() const { return link_.GetSamplingRate(); }
void TDataLinkChannelSource::SetImportSamplingRate(double rate) { link_.SetImportSamplingRate(rate); }
// Hands out a reference into the link, so it must not be used after the link is gone.
kr::SampleOutput& TDataLinkChannelSource::SourceOutput() { return link_.SLGenericReal.Output(); }
