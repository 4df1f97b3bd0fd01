#pragma once

#include "analysis/TFFTStatistics.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TFFTStatsLogFlags;
struct FFTStatsSnapshot;

// The columns that the one-tone and the two-tone statistics logs share, and
// the appending of a line.

using TFFTHarmonicArray = std::array<TFFTHarmonic, TFFTStatistics::kHarmonicEntries>;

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

// Appends the line to the log at path (the header first when the file is
// new) unless the file already has its line for this captured block. A failed
// write is logged as an error.
void AppendLogLine(const QString& path, const QByteArray& header, const QByteArray& line, bool& fftStatsLogged,
                   TFFTStatsLogFlags& files);
