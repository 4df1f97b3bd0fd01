#pragma once

#include "kr5/siggen/TSigGenUnitSettings.h"

#include <functional>
#include <vector>

class TCompositeWaveformQuantizer;
class TFormSigGenPanel;
class TFormSigGenUnit;

// The settings the eight generators share and the links between the
// generator panel, its rows and the bank; one record for the whole run.
struct TSigGenInfo {
  static constexpr int MaxGenerators = 8;

  int GeneratorCount = 0;
  std::function<void(TFormSigGenUnit*)> ExpandCollapseCallback;
  std::function<void(TFormSigGenUnit*)> EnableChangedCallback;
  TFormSigGenPanel* Panel = nullptr;
  std::vector<TFormSigGenUnit*> Units;
  double SamplingRate = 0.0;
  int SampleWidthIndex = 0;
  int SampleWidth = 0; // bits: SampleWidthIndex + 8
  int BufferSizeIndex = 0;
  int BufferSize = 0; // samples
  bool DistortionEnabled = false;
  bool QuantizationEnabled = false;
  double DistortionCoefficients[6] = {};
  TCompositeWaveformQuantizer* Bank = nullptr;
  TSigGenUnitSettings UnitSettings[MaxGenerators];
};
