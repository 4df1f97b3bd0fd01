#pragma once

class TFrequencyUnits;
struct TSignalSourceState;

// The shared state the capture panel reads and writes, handed in by whoever
// makes the panel (the shell gives the data module's); a member left null is
// left alone.
struct TADCPanelData {
  // The data link's source part: the panel tells how many channels the
  // chosen channel delivers together, and shows the rate only while the
  // hardware is the source.
  TSignalSourceState* Source = nullptr;
  // The frequency unit the sampling rate is shown in.
  TFrequencyUnits* FreqUnits = nullptr;
  // The settings' number of blocks averaged: read when the panel is made,
  // written back when it goes.
  int* AverageBufferCount = nullptr;
};
