#pragma once

class TFormPlotChannel;

// The plot window as its channels call it. The window lies above the
// channels, so they reach it only through this interface, which the window
// implements.
class TPlotWindowServices {
public:
  virtual ~TPlotWindowServices() = default;

  virtual TFormPlotChannel* GetActiveChannel() const = 0;
  // Makes the channel the window's active channel and the signal
  // destination; deselects the others.
  virtual void SetActiveChannel(TFormPlotChannel* channel) = 0;
  // Takes the channel's InsufficientCodes into the window's hint.
  virtual void ChannelCodeSufficiency(TFormPlotChannel* channel) = 0;
  // New or cleared data of the channel (none: of the window): point count,
  // data actions, the rescale the channel or the record asked for.
  virtual void ChannelDataChanged(TFormPlotChannel* channel) = 0;
  // A channel's name or sample count changed: captions and routing names.
  virtual void ChannelNamesChanged() = 0;
  // A channel's colour or brightness changed: the window's annotations on
  // its trace and, for the active channel, the cursor readout take it.
  virtual void ChannelColorChanged(TFormPlotChannel* channel) = 0;
  virtual void SetHistogramButtonEnabled(bool enabled) = 0;
  // The window's dB units: 1 dBFS, 0 dBc.
  virtual int GetdBUnits() const = 0;
  // New dB units: an FFT plot passes them to every channel; equal units do
  // nothing.
  virtual void SetdBUnits(int units) = 0;
  // Fits the X axis to the channels' data.
  virtual void FitXAxisToData() = 0;
  // Rebuilds the plot readout from the figures shown now.
  virtual void ReadoutChanged() = 0;
  // The area commands' enabled states follow the channels' areas.
  virtual void SetExclusionControlState() = 0;
  virtual void SetInclusionControlState() = 0;
  // The number of this plot window among those made in this run, from 1.
  virtual int PlotNumber() const = 0;
};
