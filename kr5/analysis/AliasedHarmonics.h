#pragma once

#include <vector>

// Appends count frequencies to aliased: where the tone fin and its harmonics
// 2 ... count land in the first Nyquist zone 0 ... fs/2 of the sampling rate
// fs. An input above fs is shifted down by one fs first.
void GetAliasedHarmonics(double samplingRate, double inputFrequency, int count, std::vector<double>& aliased);
