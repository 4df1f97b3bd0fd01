#pragma once

#include <QByteArray>
#include <QString>

class QDateTime;
struct FFTStatsSnapshot;
class StatisticsFileQueue;

// The two-tone FFT statistics report ("2ToneFFTLog.txt"): both tones with
// their harmonics, the IMD products at f1 + f2, f2 - f1, |2f1 - f2| and
// 2f2 - f1, and the sections the one-tone report has too.

// The report's bytes for the snapshot at the given local time: CR LF line
// ends, 78 + 18 x harmonic count lines.
QByteArray TwoToneFFTStatisticsReportText(const FFTStatsSnapshot& snapshot, const QDateTime& time);

// Replaces the report at path, dated by the program's clock. Writes nothing
// while the snapshot has no plot data; a report that cannot be written is
// logged as an error and the earlier one stays.
void WriteTwoToneFFTStatisticsReport(const QString& path, const FFTStatsSnapshot& snapshot,
                                     StatisticsFileQueue* queue = nullptr);
