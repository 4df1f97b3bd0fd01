#pragma once

#include <QString>

#include <set>

// Which statistics logs have had their line for the current captured block.
// A captured block clears the flags; the first request for a line after that
// goes through once per log file, so the quick-access and the export folder's
// logs each get the block's line, and a log asked twice for the same block
// (by several channels of a plot) gets it once. Blocks from the signal
// generators or from imported data never clear it: with such a source each
// log gets one line after start-up.
class TFFTStatsLogFlags {
public:
  // True, and the file counts as logged from now on, when the file has not
  // had its line since the last captured block.
  bool TakeLine(const QString& path);
  // A captured block arrived.
  void Clear();

private:
  std::set<QString> logged_;
};
