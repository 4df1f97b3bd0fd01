/*
 * Checks that the text of an axis tick is read as a number and written back with a unit that suits
 * both its size and the visible span.
 */
#include "kr5/plot/FrequencyAxisLabel.h"

#include <gtest/gtest.h>

namespace {

TEST(FrequencyAxisLabel, CarriesTheUnitThatSuitsTheSpan) {
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  struct Case {
    const char* label;
    double span;
    const char* shown;
  };
  // The span limits the unit: 1.2M over 200 kHz becomes 1,200 KHz, not 1.2 MHz. Below that limit
  // the tick's own size decides, so 500k stays in KHz over 50 MHz.
  const Case cases[] = {
      {"12.5M", 50e6, "12.5 MHz"},
      {"500k", 50e6, "500 KHz"},
      {"1.5G", 4e9, "1.5 GHz"},
      {"250", 2e6, "250 Hz"},
      {"150k", 200e3, "150 KHz"},
      {"1.2M", 200e3, "1,200 KHz"},
      {"2G", 5e3, "2,000,000 KHz"},
      {"250", 500.0, "250 Hz"},
      {"0.3k", 500.0, "300 Hz"},
      {"1.25m", 800.0, "1,250,000 Hz"},
      {"0", 200e3, "0 Hz"},
      // Ticks the surface writes with an exponent.
      {"5e+06", 50e6, "5 MHz"},
      {"1.5e+07", 50e6, "15 MHz"},
      {"2.5e+09", 4e9, "2.5 GHz"},
      {"0", 50e6, "0 Hz"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrequencyAxisLabel(QString::fromUtf8(c.label), c.span, english), QString::fromUtf8(c.shown))
        << c.label << " at " << c.span;
}

TEST(FrequencyAxisLabel, ReadsTheLocalesDecimalSeparator) {
  const QLocale german(QLocale::German, QLocale::Germany);
  // German swaps the separators: the comma is read as the decimal point, and twelve hundred is
  // written 1.200.
  EXPECT_EQ(FrequencyAxisLabel(QStringLiteral("12,5M"), 50e6, german), QStringLiteral("12,5 MHz"));
  EXPECT_EQ(FrequencyAxisLabel(QStringLiteral("1,2M"), 200e3, german), QStringLiteral("1.200 KHz"));
}

} // namespace
