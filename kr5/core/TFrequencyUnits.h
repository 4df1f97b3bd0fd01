#pragma once

#include "kr5/core/TMethodCallback.h"
#include "kr5/core/TMethodCallbackList.h"

#include <QString>

class TMyCodeSiteObject;

// Called after the unit changed; the callee reads the public members.
using TFreqUnitsCallback = TMethodCallback;

// The one frequency unit in which KR5 shows and accepts frequencies and
// sampling rates. Panels divide a value in Hz by Multiplier to show it and
// multiply an entered value by it to get Hz.
class TFrequencyUnits {
public:
  enum { fuHertz = 0, fuKilohertz = 1, fuMegahertz = 2, fuGigahertz = 3 };

  explicit TFrequencyUnits(int unit);
  ~TFrequencyUnits();
  TFrequencyUnits(const TFrequencyUnits&) = delete;
  TFrequencyUnits& operator=(const TFrequencyUnits&) = delete;

  // Stores the unit (a code outside 0 to 3 too, which keeps the previous
  // names and factors) and notifies, unless it is the current unit.
  void SetFreqUnits(int unit);
  void RegisterFreqUnitCallback(const TFreqUnitsCallback& callback);
  void UnRegisterFreqUnitCallback(const TFreqUnitsCallback& callback);

  QString UnitAbbreviation;
  QString UnitName;
  int CurrentUnit = fuHertz;
  double Exponent = 0.0;
  double Multiplier = 1.0;
  QString NumberFormat;

private:
  void ApplyUnit(int unit);

  TMethodCallbackList FreqUnitCallbacks;
  TMyCodeSiteObject* Logger;
};
