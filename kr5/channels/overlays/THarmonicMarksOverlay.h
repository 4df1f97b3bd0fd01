#pragma once

#include "kr5/analysis/TFFTStatistics.h"
#include "kr5/channels/overlays/TChannelOverlay.h"
#include "kr5/channels/overlays/THarmonicMarker.h"

#include <QColor>
#include <QString>

#include <array>

// The harmonic marks of a channel: a line and a label for every entry of the
// four harmonic tables of its FFT results (peak tone 1, peak tone 2,
// integrated tone 1, integrated tone 2). An entry's MarkerIndex names its
// mark in the table of the same number.
class THarmonicMarksOverlay : public TChannelOverlay {
public:
  static constexpr int kTables = 4;

  THarmonicMarksOverlay(QColor penColor, QString channelName);

  // Lines at layer, the fundamentals' labels at layer, the SFDR labels above
  // the hover read-outs, the others at the plot's default layer.
  void Attach(kr::PlotSurface& plot, int layer) override;
  void Update(const TChannelModel& model) override;
  void SetShown(bool shown) override;

  std::array<std::array<THarmonicMarker, TFFTStatistics::kHarmonicEntries>, kTables> Marks{};

private:
  QColor penColor_;
  QString channelName_;
};
