#pragma once

#include <span>

// Hits below which a code of a hardware histogram counts as too thin for a
// trustworthy histogram.
constexpr double kSufficientCodeHits = 10.0;

// True when a code between the first and the last code with hits (both
// included) has fewer than kSufficientCodeHits hits.
bool HasInsufficientCodes(std::span<const double> histogram);
