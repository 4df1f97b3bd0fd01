#pragma once

#include <QString>

class QDateTime;
struct FFTStatsSnapshot;
struct TFFTHarmonic;

// The sections that the one-tone and the two-tone statistics reports share.
// Each appends its lines with '\n' line feeds; the report turns them into
// CR LF as it is written.

// The heading with date and time, the analysis settings, sample width and
// sampling rate.
void AppendReportSettings(QString& text, const FFTStatsSnapshot& snapshot, const QDateTime& time);
// A tone's fundamental (label "Fundamental" or "Fundamental 1", "Fundamental 2").
void AppendReportTone(QString& text, const QString& label, double frequency, double bin, double amplitude);
// One harmonic block under its heading line.
void AppendReportHarmonic(QString& text, const QString& heading, const TFFTHarmonic& peak,
                          const TFFTHarmonic& integrated);
// The figures of merit, codes, DC and noise levels, dB unit and ACPR section.
void AppendReportFigures(QString& text, const FFTStatsSnapshot& snapshot);

// The text as the report file holds it: CR LF line ends, UTF-8.
QByteArray ReportFileBytes(const QString& text);
