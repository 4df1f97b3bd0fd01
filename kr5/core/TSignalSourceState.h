#pragma once

// Where the samples being processed come from.
enum TSignalSource { ssSigGen = 0, ssADC = 1, ssImportedData = 2 };

// The part of the data link that the sources themselves write: which source
// delivers the samples and how many channels it delivers together. A source
// panel is given the data link as this, so it needs nothing of the program's
// top.
struct TSignalSourceState {
  // Written directly by the units that switch the source; the data link
  // itself never changes it.
  int DataSource = ssSigGen;
  int AcquiredChannels = 0;
};
