#pragma once

#include "kr5/analysis/TFFTStatsLogFlags.h"

#include <QByteArray>
#include <QString>

class QDateTime;
struct FFTStatsSnapshot;
class StatisticsFileQueue;

// The two-tone FFT statistics log "2ToneFFTLog.csv": one comma-separated line
// of the active channel's two-tone figures per captured block, under a header
// line that names the columns.

// The header line, CR LF included.
QByteArray TwoToneFFTStatisticsLogHeader();
// The data line for the snapshot at the given local time, CR LF included.
QByteArray TwoToneFFTStatisticsLogLine(const FFTStatsSnapshot& snapshot, const QDateTime& time);

// Appends the snapshot's line, dated by the program's clock, as the one-tone
// log does (LogFFTStatistics).
void LogTwoToneFFTStatistics(const QString& path, const FFTStatsSnapshot& snapshot, bool& fftStatsLogged,
                             TFFTStatsLogFlags& files = FFTStatsLogFiles, StatisticsFileQueue* queue = nullptr);
