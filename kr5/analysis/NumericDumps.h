#pragma once

#include <vector>

// Writes an intermediate array of a calculation, one value a line, to the
// named file in the data-dump folder, replacing it; only while the logging
// window's "Log Numeric Data" switch is on and the data module exists.
void DumpAnalysisArray(const std::vector<double>& values, const char* fileName);
