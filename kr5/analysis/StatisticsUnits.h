#pragma once

struct TFFTStatistics;

// Moves the dB values of a statistics record held in the other units to
// units (0 dBc, 1 dBFS): going to dBFS adds the tone level to every level
// relative to it, going to dBc takes it off again. The engine moves its
// record so, and a channel the copy it shows, which then stay equal.
void MoveStatisticsToUnits(TFFTStatistics& s, int units);
