#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

// One choice of the capture panel's acquisition-size list.
struct TAcquisitionSize {
  QString Text;          // "1,000 Smp", "1.95 K-Smp" …
  std::int64_t Size = 0; // samples per channel
};

// The acquisition sizes a channel offers: from the larger of minimum and 512,
// doubling while not above maximum. Sizes above 2^30, 2^20 and 1024 read as
// G-, M- and K-samples with two decimals, smaller ones as whole samples, with
// the locale's separators. Empty when maximum is below 512 or the minimum.
std::vector<TAcquisitionSize> AcquisitionSizes(std::int64_t minimum, std::int64_t maximum,
                                               const QLocale& locale = QLocale());
