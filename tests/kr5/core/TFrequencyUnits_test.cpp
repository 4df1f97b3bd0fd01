/*
 * Checks that choosing a frequency unit sets its names, scale factors and number format together
 * and then tells the registered callbacks. Each test panel writes down the abbreviation it reads
 * from the units object while its callback runs, so the recorded text shows both the order of the
 * calls and that the new row was in place before them. Registering runs a callback at once, which
 * is why the tests clear the record before the change they look at.
 */
#include "kr5/core/TFrequencyUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what each callback saw of the unit when it ran.
struct Panel {
  explicit Panel(TFrequencyUnits& units, std::vector<std::string>& calls, std::string name)
      : units(units), calls(calls), name(std::move(name)) {}
  void SetFreqUnits() { calls.push_back(name + ":" + units.UnitAbbreviation.toStdString()); }
  // Two callbacks made from the same panel must compare equal: unregistering is given a freshly
  // made one and has to find the listed one by it.
  TFreqUnitsCallback callback() { return TFreqUnitsCallback::Bind<&Panel::SetFreqUnits>(this); }

  TFrequencyUnits& units;
  std::vector<std::string>& calls;
  std::string name;
};

TEST(TFrequencyUnits, EachUnitSetsItsRow) {
  struct Row {
    int unit;
    const char* name;
    const char* abbreviation;
    double multiplier;
    double exponent;
    const char* format;
  };
  const Row rows[] = {
      {0, "Hertz", "Hz", 1.0, 0.0, "%0.0n"},
      {1, "Kilohertz", "KHz", 1000.0, 3.0, "%0.0n"},
      {2, "Megahertz", "MHz", 1000000.0, 6.0, "%0.3n"},
      {3, "Gigahertz", "GHz", 1000000000.0, 9.0, "%0.6n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.unit);
    const TFrequencyUnits units(row.unit);
    EXPECT_EQ(units.CurrentUnit, row.unit);
    EXPECT_EQ(units.UnitName, row.name);
    EXPECT_EQ(units.UnitAbbreviation, row.abbreviation);
    EXPECT_EQ(units.Multiplier, row.multiplier);
    EXPECT_EQ(units.Exponent, row.exponent);
    EXPECT_EQ(units.NumberFormat, row.format);
  }
  EXPECT_EQ(1.5 * TFrequencyUnits(3).Multiplier, 1.5e9);
}

TEST(TFrequencyUnits, SetterNotifiesInOrderOnlyOnARealChange) {
  TFrequencyUnits units(2);
  std::vector<std::string> calls;
  Panel first(units, calls, "first"), second(units, calls, "second");
  units.RegisterFreqUnitCallback(first.callback());
  units.RegisterFreqUnitCallback(second.callback());
  EXPECT_EQ(calls, (std::vector<std::string>{"first:MHz", "second:MHz"})); // each once, at once

  calls.clear();
  units.SetFreqUnits(1);
  // Setting the current unit again calls nobody, so the record holds one call per panel.
  units.SetFreqUnits(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:KHz", "second:KHz"}));
}

TEST(TFrequencyUnits, DuplicatesRunTwiceAndUnregisterRemovesOnlyTheFirst) {
  TFrequencyUnits units(2);
  std::vector<std::string> calls;
  Panel a(units, calls, "a"), b(units, calls, "b");
  units.RegisterFreqUnitCallback(a.callback());
  units.RegisterFreqUnitCallback(b.callback());
  units.RegisterFreqUnitCallback(a.callback());
  // The list goes from a, b, a to b, a: the first match is removed and the later one keeps its
  // place.
  units.UnRegisterFreqUnitCallback(a.callback());
  units.UnRegisterFreqUnitCallback(Panel(units, calls, "stranger").callback()); // not listed: ignored

  calls.clear();
  units.SetFreqUnits(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:GHz", "a:GHz"}));
}

TEST(TFrequencyUnits, OutOfRangeUnitKeepsAUsableScaleFactor) {
  // From the settings file: the factors are those of Hertz, never unset.
  const TFrequencyUnits stored(9);
  EXPECT_EQ(stored.CurrentUnit, 9);
  EXPECT_EQ(stored.Multiplier, 1.0);
  EXPECT_EQ(stored.Exponent, 0.0);
  EXPECT_EQ(stored.NumberFormat, "%0.0n");

  // Set later: stored and notified, the previous unit's names and factors stay.
  TFrequencyUnits units(1);
  std::vector<std::string> calls;
  Panel panel(units, calls, "p");
  units.RegisterFreqUnitCallback(panel.callback());
  calls.clear();
  units.SetFreqUnits(7);
  EXPECT_EQ(units.CurrentUnit, 7);
  EXPECT_EQ(units.UnitName, "Kilohertz");
  EXPECT_EQ(units.Multiplier, 1000.0);
  // The callback runs although 7 has no row, and so it reads the abbreviation left from unit 1.
  EXPECT_EQ(calls, (std::vector<std::string>{"p:KHz"}));
}

} // namespace
