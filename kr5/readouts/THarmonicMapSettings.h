#pragma once

// The harmonic map's settings ("Harmonic Map Section"): its place, its two
// inputs in hertz, its frequency unit (0 Hertz, 1 Kilohertz, 2 Megahertz,
// 3 Gigahertz) and its harmonic count.
struct THarmonicMapSettings {
  int Top = 40;
  int Left = 40;
  int Height = 504;
  int Width = 291;
  double SamplingRate = 265300000.0;
  double InputFrequency = 113000000.0;
  int FrequencyUnits = 2;
  int HarmonicCount = 10;
};
