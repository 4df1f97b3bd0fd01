#pragma once

// A channel's static-linearity figures from the sine-wave code-density test,
// filled by CalculateINLDNL.
struct TINLDNLStatistics {
  double CodeRangedBFS = 0.0;  // input amplitude, 20*log10((upper - lower peak) / 2^bits)
  double MidScaleOffset = 0.0; // 2^(bits-1) minus the histogram's mean code
  double SampleCount = 0.0;
  double MinValue = 0.0; // smallest value of the INL or DNL curve, LSB
  double MaxValue = 0.0; // largest value of the curve, LSB
  int LowerPeakCode = 0;
  int UpperPeakCode = 0;
  int MissingCodeCount = 0; // empty codes from the lower to the upper peak, both included
  // The code that value 0 of the curve belongs to; value j belongs to code
  // FirstCurveCode + j. The two peak codes are end codes of the swept range
  // (clipped, or only partly crossed by the sine), so their counts measure no
  // code width and the curve covers the codes strictly between them.
  int FirstCurveCode = 0;
};
