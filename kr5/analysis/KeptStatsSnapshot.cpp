/*
 * Freezes a snapshot by copying it, and the ACPR record it points to, into one shared block that
 * later changes to the plot don't reach.
 */
#include "kr5/analysis/KeptStatsSnapshot.h"

#include "kr5/analysis/StatisticsFileText.h"
#include "kr5/analysis/TACPRData.h"

#include <QDateTime>

struct KeptStatsSnapshot::Held {
  FFTStatsSnapshot snapshot;
  TACPRData acpr;
};

KeptStatsSnapshot::KeptStatsSnapshot(const FFTStatsSnapshot& snapshot) {
  auto held = std::make_shared<Held>();
  held->snapshot = snapshot;
  if (snapshot.ACPR) {
    held->acpr = *snapshot.ACPR;
    // Dropped so that the kept copy neither points at the plot's traces nor holds on to its
    // magnitudes.
    held->acpr.SpectrumData = nullptr;
    held->acpr.SampleData = nullptr;
    held->acpr.Magnitude = {};
    // The copied pointer still names the plot's record. The new target stays put because Held is
    // on the heap.
    held->snapshot.ACPR = &held->acpr;
  }
  held_ = std::move(held);
}

const FFTStatsSnapshot& KeptStatsSnapshot::Snapshot() const { return held_->snapshot; }

std::function<QByteArray()> TextMadeLater(QByteArray (*make)(const FFTStatsSnapshot&, const QDateTime&),
                                          const FFTStatsSnapshot& snapshot) {
  // The time is captured here, not when the text is made.
  return
      [make, kept = KeptStatsSnapshot(snapshot), time = StatisticsClockNow()] { return make(kept.Snapshot(), time); };
}
