#pragma once

#include "kr5/core/TFFTArea.h"

#include <cstdint>
#include <vector>

class TMyCodeSiteObject;

// Marks (1) the bins of every area in mask, which holds bins entries. Area
// line positions are bins, or Hz when frequencyUnits is set (divided by the
// bin width); a range reaching outside 0 .. bins - 1 is cut to it and logged.
void MarkAreaBins(const std::vector<TFFTArea*>& areas, int bins, bool frequencyUnits, double binWidth,
                  std::vector<std::uint8_t>& mask, TMyCodeSiteObject* logger);
