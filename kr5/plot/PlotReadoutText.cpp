/*
 * Lays out the plot readout as plain text in fixed columns. The two FFT functions each hold a
 * constant table of rows and pass it to one template, which walks the rows and, within each, the
 * four channels. The other readouts get their captions and values as ready-made strings and just
 * pad and join them. No state changes between calls, so the result depends on the arguments alone.
 */
#include "kr5/plot/PlotReadoutText.h"

#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/core/CommonUtility.h"

namespace {

// Matches the 13 dashes under each channel head; change both together or the columns drift apart.
constexpr int kCellWidth = 13;

// One line of an FFT table. The member pointer lets the same row read its figure from whichever
// channel's statistics are at hand.
struct Row {
  const char* label;
  double TFFTStatistics::*field;
  bool frequency;
};

QString cell(const TFFTStatistics* stats, const Row& row) {
  if (stats == nullptr)
    return PadText(kCellWidth, QStringLiteral("---"));
  // Frequencies are shown without decimals, the other figures with three.
  return FormatPadded(QString::fromLatin1(row.frequency ? "%0.0n" : "%0.3n"), kCellWidth, stats->*(row.field));
}

template <std::size_t N>
QString fftText(const std::array<const TFFTStatistics*, 4>& channels, bool dBFS, const char* head,
                const char* unitsLine, const Row (&rows)[N]) {
  QString text = QString::fromLatin1(head);
  // Both unit texts are six characters long, so the dashes start at the same column: 2 + 6 + 4 =
  // 12 in the one-tone table, the length of its row labels.
  text += QString::fromLatin1(unitsLine).arg(QLatin1String(dBFS ? "dBFS) " : "dBc)  "));
  for (std::size_t r = 0; r < N; ++r) {
    text += QString::fromLatin1(rows[r].label);
    for (std::size_t c = 0; c < channels.size(); ++c)
      text += (c ? QStringLiteral("  ") : QString()) + cell(channels[c], rows[r]);
    if (r + 1 < N)
      text += QLatin1Char('\r');
  }
  return text;
}

// A caption or value left-aligned in width characters, never cut.
QString left(const QStringList& texts, qsizetype index, int width) {
  return texts.value(index).leftJustified(width, QLatin1Char(' '), false);
}

// pairs holds caption i at 2 * i and its value at 2 * i + 1. A list that is too short gives blank
// fields rather than a failure, because value() returns an empty string past the end.
QString pairLines(const QStringList& pairs, int pairCount, int captionWidth, int valueWidth) {
  QString text;
  for (int i = 0; i < pairCount; ++i) {
    if (i)
      text += QLatin1Char('\r');
    text += QLatin1Char(' ') + left(pairs, 2 * i, captionWidth) + QLatin1Char(' ') + left(pairs, 2 * i + 1, valueWidth);
  }
  return text;
}

} // namespace

QString BasicFFTReadoutText(const std::array<const TFFTStatistics*, 4>& channels, bool dBFS) {
  static const Row rows[] = {{" Fund Ampl: ", &TFFTStatistics::FundamentalAmplitude, false},
                             {" Fund Freq: ", &TFFTStatistics::FundamentalFrequency, true},
                             {" SNR:       ", &TFFTStatistics::SNR, false},
                             {" Int SFDR:  ", &TFFTStatistics::IntegratedSFDR, false},
                             {" Peak SFDR: ", &TFFTStatistics::PeakSFDR, false},
                             {" THD:       ", &TFFTStatistics::THD, false},
                             {" SINAD:     ", &TFFTStatistics::SINAD, false},
                             {" ENOB:      ", &TFFTStatistics::ENOB, false}};
  return fftText(channels, dBFS, " (dB units           Ch 1           Ch 2           Ch 3           Ch 4 \r",
                 "  %1    -------------  -------------  -------------  -------------\r", rows);
}

QString Basic2ToneFFTReadoutText(const std::array<const TFFTStatistics*, 4>& channels, bool dBFS) {
  static const Row rows[] = {{" Fund Ampl 1: ", &TFFTStatistics::FundamentalAmplitude, false},
                             {" Fund Freq 1: ", &TFFTStatistics::FundamentalFrequency, true},
                             {" Fund Ampl 2: ", &TFFTStatistics::Tone2Amplitude, false},
                             {" Fund Freq 2: ", &TFFTStatistics::Tone2Frequency, true},
                             {" SNR:         ", &TFFTStatistics::SNR, false},
                             {" Int SFDR:    ", &TFFTStatistics::IntegratedSFDR, false},
                             {" Peak SFDR:   ", &TFFTStatistics::PeakSFDR, false},
                             {" THD:         ", &TFFTStatistics::THD, false},
                             {" SINAD:       ", &TFFTStatistics::SINAD, false},
                             {" ENOB:        ", &TFFTStatistics::ENOB, false}};
  return fftText(channels, dBFS, " (dB units             Ch 1           Ch 2           Ch 3           Ch 4 \r",
                 "  %1      -------------  -------------  -------------  -------------\r", rows);
}

QString TimeDomainReadoutText(const QStringList& pairs) { return pairLines(pairs, 4, 14, 11); }

QString INLDNLReadoutText(const QStringList& pairs) { return pairLines(pairs, 5, 12, 11); }

QString HistogramReadoutText(const QStringList& pairs, const QStringList& lowest, const QStringList& highest) {
  QString text;
  for (int i = 0; i < 4; ++i)
    text += QLatin1Char(' ') + left(pairs, 2 * i, 14) + QLatin1Char(' ') + pairs.value(2 * i + 1) + QLatin1Char('\r');
  // The last pair already ended its line, so the leading CR makes an empty one before the heading.
  text += QStringLiteral("\r Lowest / Highest Missing Codes  \r\r");
  for (int i = 0; i < 25; ++i) {
    // The highest code starts 20 characters in, as long as the lowest fits its field: 4 blanks, 15
    // characters and 1 blank.
    text += QStringLiteral("    ") + left(lowest, i, 15) + QLatin1Char(' ') + highest.value(i);
    if (i < 24)
      text += QLatin1Char('\r');
  }
  return text;
}
