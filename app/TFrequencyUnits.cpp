#include "app/TFrequencyUnits.h"

namespace {

struct UnitRow {
  const char* name;
  const char* abbreviation;
  double multiplier;
  double exponent;
  const char* numberFormat;
};

constexpr UnitRow units[] = {
    {"Hertz", "Hz", 1.0, 0.0, "%0.0n"},
    {"Kilohertz", "KHz", 1000.0, 3.0, "%0.0n"},
    {"Megahertz", "MHz", 1000000.0, 6.0, "%0.3n"},
    {"Gigahertz", "GHz", 1000000000.0, 9.0, "%0.6n"},
};

} // namespace

TFrequencyUnits::TFrequencyUnits(int unit) {
  // The settings file may hold any number: an unknown unit starts out with
  // the names and factors of Hertz, so no panel ever scales by an unset factor.
  ApplyUnit(fuHertz);
  CurrentUnit = unit;
  ApplyUnit(unit);
}

TFrequencyUnits::~TFrequencyUnits() = default;

void TFrequencyUnits::SetFreqUnits(int unit) {
  if (unit == CurrentUnit)
    return;
  CurrentUnit = unit;
  ApplyUnit(unit);
  FreqUnitCallbacks.Notify();
}

void TFrequencyUnits::RegisterFreqUnitCallback(const TFreqUnitsCallback& callback) {
  FreqUnitCallbacks.Register(callback);
}

void TFrequencyUnits::UnRegisterFreqUnitCallback(const TFreqUnitsCallback& callback) {
  FreqUnitCallbacks.UnRegister(callback);
}

void TFrequencyUnits::ApplyUnit(int unit) {
  if (unit < fuHertz || unit > fuGigahertz)
    return;
  const UnitRow& row = units[unit];
  UnitName = row.name;
  UnitAbbreviation = row.abbreviation;
  Multiplier = row.multiplier;
  Exponent = row.exponent;
  NumberFormat = row.numberFormat;
}
