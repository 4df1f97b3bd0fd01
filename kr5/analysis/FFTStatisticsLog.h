#pragma once

#include "kr5/analysis/TFFTStatsLogFlags.h"

#include <QByteArray>
#include <QString>

class QDateTime;
struct FFTStatsSnapshot;
class StatisticsFileQueue;

// The one-tone FFT statistics log "FFTLog.csv": one comma-separated line of
// the active channel's figures per captured block, under a header line that
// names the columns.

// The header line, CR LF included.
QByteArray FFTStatisticsLogHeader();
// The data line for the snapshot at the given local time, CR LF included.
QByteArray FFTStatisticsLogLine(const FFTStatsSnapshot& snapshot, const QDateTime& time);

// Appends the snapshot's line, dated by the program's clock, to the log at
// path (the header first when the file is new): nothing while the snapshot
// has no plot data or once the file has had its line for this captured block
// (fftStatsLogged is the data module's FFTStatsLogged).
// A log that cannot be written is logged as an error.
void LogFFTStatistics(const QString& path, const FFTStatsSnapshot& snapshot, bool& fftStatsLogged,
                      TFFTStatsLogFlags& files = FFTStatsLogFiles, StatisticsFileQueue* queue = nullptr);
