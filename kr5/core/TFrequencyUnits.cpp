/*
 * Holds the frequency unit as a code plus the names, factors and number format copied from a fixed
 * table. The constructor and SetFreqUnits both go through ApplyUnit; only SetFreqUnits then
 * notifies the registered callbacks, which read the new values from the public members.
 */
#include "kr5/core/TFrequencyUnits.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"

namespace {

struct UnitRow {
  const char* name;
  const char* abbreviation;
  double multiplier;
  double exponent;
  const char* numberFormat;
};

// Indexed by the fu codes, so the row order must follow the enum. Each multiplier is ten to the
// power of its exponent: Megahertz has 6.0 and 1000000.0.
constexpr UnitRow units[] = {
    {"Hertz", "Hz", 1.0, 0.0, "%0.0n"},
    {"Kilohertz", "KHz", 1000.0, 3.0, "%0.0n"},
    {"Megahertz", "MHz", 1000000.0, 6.0, "%0.3n"},
    {"Gigahertz", "GHz", 1000000000.0, 9.0, "%0.6n"},
};

// Writes nothing: stands in while no logging layer exists.
TMyCodeSiteObject silentLogger;

} // namespace

TFrequencyUnits::TFrequencyUnits(int unit)
    : Logger(FormCodeSite
                 ? FormCodeSite->GetCodeSiteObject("TFrequencyUnits", "Frequency Units Module", false, 0xFF84E0)
                 : &silentLogger) {
  Logger->EnterMethod("TFrequencyUnits constructor");
  // The settings file may hold any number: an unknown unit starts out with
  // the names and factors of Hertz, so no panel ever scales by an unset factor.
  ApplyUnit(fuHertz);
  CurrentUnit = unit;
  ApplyUnit(unit);
  Logger->ExitMethod("TFrequencyUnits constructor");
}

TFrequencyUnits::~TFrequencyUnits() {
  Logger->EnterMethod("TFrequencyUnits destrcutor");
  Logger->ExitMethod("TFrequencyUnits destructor");
  // The silent logger is a static object that FormCodeSite did not hand out, so it is not given
  // back.
  if (FormCodeSite && Logger != &silentLogger)
    FormCodeSite->ReleaseCodeSiteObject(Logger);
}

void TFrequencyUnits::SetFreqUnits(int unit) {
  Logger->EnterMethod("TFrequencyUnits::SetFreqUnits");
  if (unit != CurrentUnit) {
    // Code and factors are set before Notify because callbacks read them. Going from 2 to 7 stores
    // 7, keeps the Megahertz values and still notifies.
    CurrentUnit = unit;
    ApplyUnit(unit);
    FreqUnitCallbacks.Notify();
  }
  Logger->ExitMethod("TFrequencyUnits::SetFreqUnits");
}

void TFrequencyUnits::RegisterFreqUnitCallback(const TFreqUnitsCallback& callback) {
  Logger->EnterMethod("TFrequencyUnits::RegisterFreqUnitCallback");
  // Register also runs the callback at once, before the exit is logged.
  FreqUnitCallbacks.Register(callback);
  Logger->ExitMethod("TFrequencyUnits::RegisterFreqUnitCallback");
}

void TFrequencyUnits::UnRegisterFreqUnitCallback(const TFreqUnitsCallback& callback) {
  Logger->EnterMethod("TFrequencyUnits::UnRegisterFreqUnitCallback");
  FreqUnitCallbacks.UnRegister(callback);
  Logger->ExitMethod("TFrequencyUnits::UnRegisterFreqUnitCallback");
}

void TFrequencyUnits::ApplyUnit(int unit) {
  // Guards the table index below; an unknown code leaves all five members as they were.
  if (unit < fuHertz || unit > fuGigahertz)
    return;
  const UnitRow& row = units[unit];
  UnitName = row.name;
  UnitAbbreviation = row.abbreviation;
  Multiplier = row.multiplier;
  Exponent = row.exponent;
  NumberFormat = row.numberFormat;
}
