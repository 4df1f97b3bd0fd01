#pragma once

// The kinds of data file that the type detection tells apart. dftNone is
// only ever passed as the expected kind, meaning "no expectation".
enum TDataFileType {
  dftNone = 0,
  dftUnknown = 1,
  dftChannel = 2,
  dftPlot = 3,
  dftSigGen = 4,
  dftDAC = 5,
  dftASCII = 6,
  dftLegacyASCII = 7, // ASCII data written by Kestrion 4.0
};
