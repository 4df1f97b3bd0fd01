/*
 * Reads a snapshot so that callers need no checks of their own: a null ACPR pointer yields a
 * default record, and a harmonic count outside the limits is clamped.
 */
#include "kr5/analysis/FFTStatsSnapshot.h"

#include "kr5/analysis/TACPRData.h"

#include <algorithm>

const TACPRData& ACPRFiguresOf(const FFTStatsSnapshot& snapshot) {
  static const TACPRData empty;
  return snapshot.ACPR ? *snapshot.ACPR : empty;
}

int ReportedHarmonicCount(const FFTStatsSnapshot& snapshot) {
  return std::clamp(snapshot.HarmonicCount, 0, TFFTStatistics::kMaxHarmonicCount);
}

QString dBUnitsText(int dBUnits) { return dBUnits == 1 ? QStringLiteral("dBFS") : QStringLiteral("dBc"); }
