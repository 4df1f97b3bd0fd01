/*
 * Checks the harmonic map window, which works out where the harmonics of an input frequency land
 * after sampling. The tests fill in the fields, click Calculate and read the rows of the list. A
 * settings object passed to the constructor supplies the starting values and takes them back when
 * the window is destroyed, so the next window can continue from them.
 */
#include "kr5/readouts/TFormHarmonicMap.h"
#include "kr5/readouts/THarmonicMapSettings.h"
#include "tests/support/RecordingUiServices.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList column(const TFormHarmonicMap& map, int index) {
  QStringList texts;
  // The rows are children of the first group. Without a group the result is an empty list, so
  // callers check the size before they index.
  const QTreeWidgetItem* group = map.AdvOutlookList->topLevelItem(0);
  for (int i = 0; group && i < group->childCount(); ++i)
    texts << group->child(i)->text(index);
  return texts;
}

} // namespace

TEST(HarmonicMap, DefaultsListTheAliasedHarmonicsRightAligned) {
  THarmonicMapSettings settings;
  TFormHarmonicMap map(settings);
  EXPECT_EQ(map.windowTitle(), QStringLiteral("Harmonic Map"));
  EXPECT_EQ(map.AdvEditSamplingRate->text(), QStringLiteral("265.3"));
  map.AdvGlowButtonCalculate->click();
  ASSERT_EQ(map.AdvOutlookList->topLevelItem(0)->text(0), QStringLiteral("Main"));
  const QStringList harmonics = column(map, 0);
  ASSERT_EQ(harmonics.size(), 10);
  EXPECT_EQ(harmonics.front(), QStringLiteral(" H1 (Fund)"));
  EXPECT_EQ(harmonics[1], QStringLiteral(" H2"));
  EXPECT_EQ(harmonics.back(), QStringLiteral(" H10"));
  // With 265.3 MHz sampling and a 113 MHz input, H2 at 226 MHz folds to 265.3 - 226 = 39.3 MHz,
  // and H3 at 339 MHz to 339 - 265.3 = 73.7 MHz.
  const QStringList expected = {"113,000,000", "39,300,000", "73,700,000",  "78,600,000", "34,400,000",
                                "117,900,000", "4,900,000",  "108,100,000", "44,200,000", "68,800,000"};
  const QStringList frequencies = column(map, 1);
  // Eleven characters is the length of 113,000,000. Shorter numbers are padded to it, after one
  // leading space.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(frequencies[i], QLatin1Char(' ') + expected[i].rightJustified(11)) << i;
}

TEST(HarmonicMap, AnInputAtOrAboveNyquistIsRefusedAndTheOldListStays) {
  kr::test::RecordingUiServices ui;
  THarmonicMapSettings settings;
  TFormHarmonicMap map(settings);
  map.AdvSpinEditNumberHarmonics->setValue(1);
  // A valid calculation comes first, so there is an old list that the refused ones could disturb.
  map.AdvGlowButtonCalculate->click();
  ASSERT_EQ(column(map, 0), QStringList{" H1 (Fund)"});
  // At a sampling rate of 100 the limit is 50, so the first input sits exactly on it and the
  // second above it. Both are refused.
  for (const char* input : {"50", "60"}) {
    map.AdvEditSamplingRate->setText(QStringLiteral("100"));
    map.AdvEditInputFrequency->setText(QString::fromUtf8(input));
    map.AdvGlowButtonCalculate->click();
  }
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Input Frequency exceeds the Nyquist limit."));
  EXPECT_EQ(ui.boxes[0].buttons, UiServices::mbOK);
  EXPECT_EQ(column(map, 1), QStringList{QStringLiteral(" 113,000,000")});
  // Text that is no number leaves the last valid value in force.
  map.AdvEditInputFrequency->setText(QStringLiteral("abc"));
  // The value kept is 60 MHz in hertz: Calculate refused it, but it was still a valid number in
  // the field.
  EXPECT_DOUBLE_EQ(map.InputFrequency, 60e6);
}

TEST(HarmonicMap, AUnitChangeShowsTheInputsInItAndKeepsTheHertzUnrounded) {
  THarmonicMapSettings settings;
  {
    TFormHarmonicMap map(settings);
    map.RadioButtonKilohertz->click();
    EXPECT_EQ(map.AdvEditSamplingRate->text(), QStringLiteral("265300"));
    EXPECT_EQ(map.AdvEditInputFrequency->text(), QStringLiteral("113000"));
    // The texts change with the unit, but the values in hertz must not pick up rounding from them.
    map.RadioButtonGigahertz->click();
    EXPECT_DOUBLE_EQ(map.SamplingRate, 265300000.0);
    EXPECT_DOUBLE_EQ(map.InputFrequency, 113000000.0);
    map.RadioButtonKilohertz->click();
    map.AdvEditInputFrequency->setText(QStringLiteral("1500.5"));
    map.AdvSpinEditNumberHarmonics->setValue(7);
  }
  // Unit 1 is kilohertz, so 1500.5 is stored as 1,500,500 Hz. The closing brace above destroyed
  // the window, and Calculate was not clicked, so the fields alone supply these values.
  EXPECT_EQ(settings.FrequencyUnits, 1);
  EXPECT_DOUBLE_EQ(settings.InputFrequency, 1500500.0);
  EXPECT_DOUBLE_EQ(settings.SamplingRate, 265300000.0);
  EXPECT_EQ(settings.HarmonicCount, 7);
  TFormHarmonicMap reopened(settings);
  EXPECT_TRUE(reopened.RadioButtonKilohertz->isChecked());
  EXPECT_EQ(reopened.AdvEditInputFrequency->text(), QStringLiteral("1500.5"));
  EXPECT_EQ(reopened.AdvSpinEditNumberHarmonics->value(), 7);
}
