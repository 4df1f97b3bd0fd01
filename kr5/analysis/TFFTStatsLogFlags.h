#pragma once

#include <QString>

#include <set>

// Which statistics log files have had their line for the current captured
// block. The data module's FFTStatsLogged is cleared by the message target
// when a captured block arrives; the first request for a line after that
// forgets every file, and from then on each log file gets one line: the
// quick-access and the export folder's logs both get the block's line, while
// a log asked again for the same block (by another channel or plot) gets
// nothing. Blocks from the signal generators or from imported data never
// clear the flag: with such a source each log gets one line after start-up.
class TFFTStatsLogFlags {
public:
  // True, and the file counts as logged from now on, when the file has not
  // had its line since the last captured block. fftStatsLogged is the data
  // module's flag; it is set here.
  bool TakeLine(const QString& path, bool& fftStatsLogged);

private:
  std::set<QString> logged_;
};

// The program's log files, shared by the logs of every plot.
extern TFFTStatsLogFlags FFTStatsLogFiles;
