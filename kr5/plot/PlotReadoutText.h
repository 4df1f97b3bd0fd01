#pragma once

#include <QString>
#include <QStringList>

#include <array>

struct TFFTStatistics;

// The plot readout's texts, laid out in fixed columns for a fixed-pitch font;
// lines end with a carriage return, the last without.

// The FFT figures of the four channels, one column each; a channel without
// data (nullptr) shows "---" in every row. dBFS names the units in the head.
QString BasicFFTReadoutText(const std::array<const TFFTStatistics*, 4>& channels, bool dBFS);
QString Basic2ToneFFTReadoutText(const std::array<const TFFTStatistics*, 4>& channels, bool dBFS);

// Caption and value texts of a readout form, in pairs: caption, value,
// caption, value ...
QString TimeDomainReadoutText(const QStringList& pairs); // four pairs
QString INLDNLReadoutText(const QStringList& pairs);     // five pairs
// Four pairs, then the 25 lowest and the 25 highest missing-code texts.
QString HistogramReadoutText(const QStringList& pairs, const QStringList& lowest, const QStringList& highest);
