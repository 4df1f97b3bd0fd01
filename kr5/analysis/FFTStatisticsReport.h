#pragma once

#include <QByteArray>
#include <QString>

class QDateTime;
struct FFTStatsSnapshot;
class StatisticsFileQueue;

// The one-tone FFT statistics report ("FFTLog.txt", "FFTStats.txt"): the
// analysis settings, the fundamental, each harmonic by the peak and the
// integrated method, the figures of merit, codes, noise, dB unit and ACPR.

// The report's bytes for the snapshot at the given local time: CR LF line
// ends, 58 + 9 x harmonic count lines.
QByteArray FFTStatisticsReportText(const FFTStatsSnapshot& snapshot, const QDateTime& time);

// Replaces the report at path, dated by the program's clock. Writes nothing
// while the snapshot has no plot data; a report that cannot be written is
// logged as an error and the earlier one stays.
void WriteFFTStatisticsReport(const QString& path, const FFTStatsSnapshot& snapshot,
                              StatisticsFileQueue* queue = nullptr);
