#pragma once

#include <string>
#include <vector>

struct TACPRData;

// Results of CalculateACPR.
enum TACPRResult {
  acprOK = 0,         // every result computed
  acprOutOfRange = 1, // the channels do not fit inside the spectrum
  acprNoTrace = 2,    // no spectrum or sample trace (or no magnitudes) yet
  acprFailed = 3,     // the calculation raised an error; logged and handed back
};

// Power in the main, adjacent and alternate channels of the plot's ACPR
// record (dBFS), with the displayed spectrum's peak and the samples'
// peak-to-peak level. Bins are fs/N wide, N being the transform length.
// A calculation never talks to the user: on acprFailed the error's text is
// in failureText (when given), for the window that asked to show in a plain
// message box with an OK button; it is logged here already.
int CalculateACPR(TACPRData& data, std::string* failureText = nullptr);

// The steps of the calculation, for the readouts and for tests.

// Rounds to the nearest whole number, a tie to the even neighbour.
double RoundHalfEven(double value);

// The ten channel edges in hertz, in the record's order: main, adjacent lower,
// adjacent upper, alternate lower, alternate upper, each low then high.
struct TACPREdges {
  double Edge[10];
};
TACPREdges ACPRChannelEdges(double center, double bandwidth, double spacing);

// 20*log10((largest - smallest code) / 2^bits) of the samples truncated to
// codes; 0.0 when they span no code step.
double ACPRVppAmplitude(const std::vector<double>& samples, int bits);

// Power of the bins first ... last (both included) of the one-sided linear
// magnitudes 0 ... N/2 of a block of N samples, with their mirror images in
// the upper half, in dBFS.
double ACPRBandPower(const std::vector<double>& magnitude, int first, int last, double noiseBandwidthRoot);
