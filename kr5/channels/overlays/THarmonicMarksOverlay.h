#pragma once

#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/channels/overlays/THarmonicMarker.h"

#include <QColor>
#include <QString>

#include <array>
#include <vector>

class TFormPlotChannel;

// The harmonic marks of a channel: a line and a label for every entry of the
// four harmonic tables of its FFT results (peak tone 1, peak tone 2,
// integrated tone 1, integrated tone 2). An entry's MarkerIndex names its
// mark in the table of the same number.
class THarmonicMarksOverlay : public TChannelOverlay {
public:
  static constexpr int kTables = 4;

  // The table of a method and tone.
  static constexpr int Table(bool integrated, bool toneTwo) { return (integrated ? 2 : 0) + (toneTwo ? 1 : 0); }

  THarmonicMarksOverlay(const TFormPlotChannel& channel, QColor penColor, QString channelName);

  // Lines at layer, the fundamentals' labels at layer, the SFDR labels above
  // the hover read-outs, the others at the plot's default layer.
  void Attach(kr::PlotSurface& plot, int layer) override;
  // Shows the fundamentals, harmonics 2 .. N + 1 and the SFDR line of the
  // chosen method on an FFT or two-tone plot while the "Harmonics" switch is
  // on and the channel is active and visible; every other mark hides, those
  // of the other method too.
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  std::array<std::array<THarmonicMarker, TFFTStatistics::kHarmonicEntries>, kTables> Marks{};

private:
  void hideAllBut(const std::vector<const THarmonicMarker*>& shown);

  const TFormPlotChannel& channel_;
  kr::PlotSurface* plot_ = nullptr;
  QColor penColor_;
  QString channelName_;
};
