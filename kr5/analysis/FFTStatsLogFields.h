#pragma once

#include "kr5/analysis/TFFTStatistics.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QDateTime;
class TFFTStatsLogFlags;
struct FFTStatsSnapshot;
class StatisticsFileQueue;

// The columns that the one-tone and the two-tone statistics logs share, and
// the appending of a line.

using TFFTHarmonicArray = std::array<TFFTHarmonic, TFFTStatistics::kHarmonicEntries>;

// Date, time, window text, the omitted bins (DC, fundamental and, in the
// two-tone log, harmonics), sample width and sampling rate.
void AppendLogSettings(QStringList& fields, const FFTStatsSnapshot& snapshot, const QDateTime& time,
                       bool withHarmonicBins);
// A tone's frequency, fractional bin and amplitude.
void AppendLogTone(QStringList& fields, double frequency, double bin, double amplitude);

// The ten harmonic blocks, harmonics 2 ... 11, six columns each; a harmonic
// above the channel's count + 1 reads "N/A" in all six.
QStringList LogHarmonicLabels(const QString& prefix);
void AppendLogHarmonics(QStringList& fields, const TFFTHarmonicArray& peak, const TFFTHarmonicArray& integrated,
                        int harmonicCount);

// "SNR" ... "Noise Floor", the dB unit and the ACPR columns.
QStringList LogFigureLabels();
void AppendLogFigures(QStringList& fields, const FFTStatsSnapshot& snapshot);

// Fields joined by commas, ended by CR LF.
QByteArray LogLineBytes(const QStringList& fields);

using LogHeaderText = QByteArray (*)();
using LogLineText = QByteArray (*)(const FFTStatsSnapshot& snapshot, const QDateTime& time);

// Appends the snapshot's line, dated by the program's clock, to the log at
// path (the header first when the file is new): nothing while the snapshot
// has no plot data or once the file has had its line for this captured
// block. A failed write is logged as an error. With a queue the line (and
// the header) is made and written on its thread.
void AppendLogLine(const QString& path, const FFTStatsSnapshot& snapshot, LogHeaderText header, LogLineText line,
                   bool& fftStatsLogged, TFFTStatsLogFlags& files, StatisticsFileQueue* queue);
