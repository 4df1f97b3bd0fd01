#pragma once

struct TFFTControlSettings;
struct TPlotEnvironment;

// What a plot window shares with the models of its channels: data only, so
// a model is made and tested without any window. The window keeps it up to
// date; its record with the channels' widgets (TPlotContext) builds on it.
struct PlotDataContext {
  TFFTControlSettings* FFTControls = nullptr;
  TPlotEnvironment* Environment = nullptr;
  int DataType = 0;
  int PlotType = 1;
  // The number of the window among those made in this run, from 1; 0 for a
  // model without one.
  int PlotNumber = 0;
  // The window's dB units (1 dBFS, 0 dBc), which a new channel starts with.
  int dBUnits = 1;
};
