/*
 * Tests the FFT, two-tone and ACPR readout forms, and the sampling rate override group they share
 * with the FFT controls. The FFT tests hand a form a made-up snapshot, or send a captured block,
 * and compare label texts with the same formatting helpers. The override and ACPR tests set an
 * edit's text and call its exit handler themselves, then look at the stored hertz and at the text
 * written back. Rate, override state and frequency unit live in the fixture's services, which is
 * why a change on one panel is expected on the others.
 */
#include "tests/kr5/readouts/ReadoutFixture.h"

#include "kr5/analysis/FFTStatsSnapshot.h"
#include "kr5/analysis/TACPRData.h"
#include "kr5/core/CommonUtility.h"
#include "kr5/core/TFrequencyUnits.h"
#include "kr5/readouts/TToneReadoutGroup.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Gives each table its own offset so that a label shows which table and entry it was filled from:
// peak values start at -90 and integrated ones at -80, with -95 and -85 for the second tone. Entry
// i lies i below its start, so integrated entry 1 is -81.
TFFTStatistics statistics(int harmonics) {
  TFFTStatistics s;
  s.HarmonicCount = harmonics;
  s.SNR = -71.25;
  s.ENOB = 11.5;
  s.FundamentalFrequency = 10.0e9;
  for (int i = 0; i < TFFTStatistics::kHarmonicEntries; ++i) {
    s.PeakHarmonics[static_cast<std::size_t>(i)] = {-90.0 - i, 1000.0 * i, 10 * i, -1};
    s.IntegratedHarmonics[static_cast<std::size_t>(i)] = {-80.0 - i, 1000.0 * i, 10 * i, -1};
    s.PeakHarmonics2[static_cast<std::size_t>(i)] = {-95.0 - i, 2000.0 * i, 20 * i, -1};
    s.IntegratedHarmonics2[static_cast<std::size_t>(i)] = {-85.0 - i, 2000.0 * i, 20 * i, -1};
  }
  s.PeakSFDR = 85.0;
  s.IntegratedSFDR = 75.0;
  return s;
}

// The snapshot a channel hands its readouts, in the plot's dB units.
FFTStatsSnapshot snapshotOf(const TFFTStatistics& s, int dBUnits = 1) {
  FFTStatsSnapshot snapshot;
  snapshot.HasPlotData = true;
  snapshot.Statistics = s;
  // In these tests 1 makes the relative rows read dBFS and 0 makes them read dBc.
  snapshot.dBUnits = dBUnits;
  return snapshot;
}

// Row i shows harmonic i + 2, taken from table entry i + 1. With a count of 5, rows 0 to 4 hold
// harmonics 2 to 6 with the values -81 to -85, and the rows after them read N/A.
TEST(FFTReadouts, HarmonicRowsBeyondTheCountReadNotAvailable) {
  ReadoutFixture f;
  f.fft().UpdateDisplay(snapshotOf(statistics(5)));
  const TToneReadoutGroup& rows = *f.fft().Readouts;
  for (int i = 0; i < TToneReadoutGroup::kHarmonicRows; ++i) {
    SCOPED_TRACE(i + 2);
    if (i < 5)
      EXPECT_EQ(rows.HarmonicValueLabels[i]->text(), FormatPadded(QStringLiteral("%0.3n"), 8, -81.0 - i));
    else
      EXPECT_EQ(rows.HarmonicValueLabels[i]->text(), QStringLiteral("     N/A"));
  }
  EXPECT_EQ(rows.HarmonicValueLabels[8]->toolTip(), QStringLiteral("N/A"));
  // The first row takes entry 1, whose bin is 10 * 1 and whose frequency is 1000 * 1. The check
  // stops after the first digit, leaving the rest of the frequency's format open.
  EXPECT_TRUE(rows.HarmonicNameLabels[0]->toolTip().startsWith(QStringLiteral("Bin: 10; Frequency: 1")));
  // The integrated figure is 75 and the peak figure 85, so the text tells which method is in
  // force.
  EXPECT_EQ(rows.LabelSFDR->text(), FormatPadded(QStringLiteral("%0.3n"), 8, 75.0)) << "integrated by default";
  EXPECT_GT(rows.LabelFundamentalFreq->text().size(), 13) << "a long frequency is shown whole";
}

// A harmonic folded onto DC or the fundamental, and THD with none left to
// sum, could not be measured: they read "N/A", never a number.
TEST(FFTReadouts, FiguresThatCouldNotBeMeasuredReadNotAvailable) {
  ReadoutFixture f;
  TFFTStatistics s = statistics(7);
  // Entry 3 is harmonic 4 and appears in row 2. Row 1, with -80 - 2 = -82, and the SNR are checked
  // as well, to show that one unmeasurable figure does not blank the others.
  s.IntegratedHarmonics[3].Measurable = false;
  s.THDMeasurable = false;
  f.fft().UpdateDisplay(snapshotOf(s));
  const TToneReadoutGroup& rows = *f.fft().Readouts;
  EXPECT_EQ(rows.HarmonicValueLabels[1]->text(), FormatPadded(QStringLiteral("%0.3n"), 8, -82.0));
  EXPECT_EQ(rows.HarmonicValueLabels[2]->text(), QStringLiteral("     N/A"));
  EXPECT_EQ(rows.LabelTHD->text(), QStringLiteral("     N/A"));
  EXPECT_EQ(rows.LabelSNR->text(), FormatPadded(QStringLiteral("%0.3n"), 8, -71.25));
}

// A screen reader reads each value with its caption and unit, as name and
// as text, and a value not available without a unit.
TEST(FFTReadouts, ValuesReadWithCaptionAndUnitOverAccessibility) {
  ReadoutFixture f;
  TFFTStatistics s = statistics(7);
  // Makes THD the case without a unit, while the other readings in the table end in one.
  s.THDMeasurable = false;
  f.fft().UpdateDisplay(snapshotOf(s));
  const TToneReadoutGroup& rows = *f.fft().Readouts;
  const struct {
    QLabel* label;
    QString reading;
  } cases[] = {
      {rows.LabelSNR, QStringLiteral("SNR: ") + FormatValue(QStringLiteral("%0.3n"), -71.25) + QStringLiteral(" dBFS")},
      {rows.LabelENOB,
       QStringLiteral("ENOB: ") + FormatValue(QStringLiteral("%0.3n"), 11.5) + QStringLiteral(" Bits FS")},
      {rows.HarmonicValueLabels[0],
       QStringLiteral("Harmonic 2: ") + FormatValue(QStringLiteral("%0.3n"), -81.0) + QStringLiteral(" dBFS")},
      {rows.LabelTHD, QStringLiteral("THD: N/A")},
      {f.acpr().ValueLabels[2],
       QStringLiteral("Channel Power: ") + FormatValue(QStringLiteral("%0.3n"), 0.0) + QStringLiteral(" dBFS")},
  };
  // Writes the ACPR labels from the powers held now. No block has been measured, so the channel
  // power is 0.0 and, being in range, is read as a number with its unit.
  f.acpr().UpdateDisplay();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label->objectName().toStdString());
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* value = QAccessible::queryAccessibleInterface(c.label);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(QAccessible::Name), c.reading);
    // Not every accessible object offers text, so the pointer is checked before use. Name and text
    // are separate paths to a screen reader and must give the same reading.
    QAccessibleTextInterface* text = value->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), c.reading);
  }
}

TEST(FFTReadouts, dBcChangesTheUnitsOfTheRelativeRowsOnly) {
  ReadoutFixture f;
  f.controls().SetdBUnits(0);
  // The unit is read back through the plot's services instead of being written as 0, so the path
  // from the controls to the plot is covered too.
  f.fft().UpdateDisplay(snapshotOf(statistics(7), f.plot.plot->Services().GetdBUnits()));
  const TToneReadoutGroup& rows = *f.fft().Readouts;
  EXPECT_EQ(rows.LabelSNRUnits->text(), QStringLiteral("dBc"));
  EXPECT_EQ(rows.HarmonicUnitLabels[3]->text(), QStringLiteral("dBc"));
  EXPECT_EQ(rows.LabelENOBUnits->text(), QStringLiteral("Bits C"));
  // Average noise is an absolute level and keeps dBFS even when the relative rows switch to dBc.
  EXPECT_EQ(f.fft().findChild<QLabel*>(QStringLiteral("LabelAvgNoiseUnits"))->text(), QStringLiteral("dBFS / Bin"));
}

TEST(FFTReadouts, CalculationMethodRefreshesTheFiguresShownAtOnce) {
  ReadoutFixture f;
  // The two calls differ only in their flag and between them fill both the FFT form and the
  // two-tone form. No further update follows, so the click on Peak has to redraw both from figures
  // already held, moving SFDR from 75 to 85.
  f.forms->UpdateFFT(snapshotOf(statistics(7)), false);
  f.forms->UpdateFFT(snapshotOf(statistics(7)), true);
  EXPECT_EQ(f.fft().Readouts->LabelSFDR->text(), FormatPadded(QStringLiteral("%0.3n"), 8, 75.0));
  f.controls().HTMLRadioButtonPeak->click();
  EXPECT_EQ(f.fft().Readouts->LabelSFDR->text(), FormatPadded(QStringLiteral("%0.3n"), 8, 85.0));
  EXPECT_EQ(f.twoTone().AdvGroupBoxTone1->LabelSFDR->text(), FormatPadded(QStringLiteral("%0.3n"), 8, 85.0));
}

TEST(FFTReadouts, ACapturedSineShowsTheChannelsStatistics) {
  ReadoutFixture f(2);
  f.plot.plot->Connect(1);
  f.plot.link.Send(SineCodes(4096, 101, 1800.0, 2048.0));
  // The expected texts come from the channel's own statistics, so the test checks the path from
  // channel to labels and not the FFT arithmetic.
  const TFFTStatistics& s = f.plot.channel(1).FFTStatistics;
  const TToneReadoutGroup& rows = *f.fft().Readouts;
  EXPECT_EQ(rows.LabelSNR->text(), FormatPadded(QStringLiteral("%0.3n"), 8, s.SNR));
  EXPECT_EQ(rows.LabelSINAD->text(), FormatPadded(QStringLiteral("%0.3n"), 8, s.SINAD));
  EXPECT_EQ(rows.LabelSFDR->text(), FormatPadded(QStringLiteral("%0.3n"), 8, s.IntegratedSFDR));
  EXPECT_EQ(rows.LabelENOB->text(), FormatPadded(QStringLiteral("%0.3n"), 8, s.ENOB));
  // Statistics left at zero would match labels showing zero. A floor on the SNR proves that the
  // sine was really analysed.
  EXPECT_GT(s.SNR, 40.0);
}

TEST(TwoToneReadouts, SpreadTonesShowTheWarningAndStillWriteTheFigures) {
  ReadoutFixture f(6);
  // Switched on first, so that the unchecked state found after the update can only come from the
  // spread warning.
  f.twoTone().View->HTMLCheckBoxDisplay2ndOrderIMD->setChecked(true);
  TFFTStatistics s = statistics(3);
  s.FundPowersSpread = true;
  s.Tone2Frequency = 2.5e6;
  f.twoTone().UpdateDisplay(snapshotOf(s));
  // Uses isHidden, which reports the widget's own state, because the window is not shown and
  // isVisible would be false either way.
  EXPECT_FALSE(f.twoTone().AdvPanelFundPowersSpread->isHidden());
  EXPECT_FALSE(f.twoTone().View->HTMLCheckBoxDisplay2ndOrderIMD->isChecked());
  // The second tone reads its own integrated table, where entry 1 is -85 - 1 = -86. With a count
  // of 3, row 3 is the first to read N/A.
  EXPECT_EQ(f.twoTone().AdvGroupBoxTone2->HarmonicValueLabels[0]->text(),
            FormatPadded(QStringLiteral("%0.3n"), 8, -86.0));
  EXPECT_EQ(f.twoTone().AdvGroupBoxTone2->HarmonicValueLabels[3]->text(), QStringLiteral("     N/A"));
  // Once the powers are no longer spread the warning goes away, but the check box stays off until
  // someone sets it again.
  s.FundPowersSpread = false;
  f.twoTone().UpdateDisplay(snapshotOf(s));
  EXPECT_TRUE(f.twoTone().AdvPanelFundPowersSpread->isHidden());
  EXPECT_FALSE(f.twoTone().View->HTMLCheckBoxDisplay2ndOrderIMD->isChecked()) << "the switches stay off";
}

TEST(TwoToneReadouts, SecondTabShowsTheSecondTone) {
  ReadoutFixture f(6);
  EXPECT_TRUE(f.twoTone().AdvGroupBoxTone2->isHidden());
  f.twoTone().AdvOfficeTabSetTones->setCurrentIndex(1);
  EXPECT_TRUE(f.twoTone().AdvGroupBoxTone1->isHidden());
  EXPECT_FALSE(f.twoTone().AdvGroupBoxTone2->isHidden());
}

// The override group of every panel, in one list.
std::vector<TSamplingRateOverrideGroup*> groups(const ReadoutFixture& f) {
  return {f.controls().OverrideGroup, f.fft().OverrideGroup, f.twoTone().OverrideGroup, f.acpr().OverrideGroup};
}

TEST(SamplingRateOverride, RatesNotAboveZeroAreRefusedAndTheEditRestored) {
  // Zero, a negative number and text that is no number are refused alike. Each gets a new fixture,
  // so exactly one message box is expected each time.
  for (const char* typed : {"0", "-3", "abc"}) {
    SCOPED_TRACE(typed);
    ReadoutFixture f;
    f.fft().OverrideGroup->HTMLCheckBoxOverrideSamplingRate->click();
    f.fft().OverrideGroup->AdvEditSamplingRate->setText(QString::fromUtf8(typed));
    // Setting the text does not leave the field, so the exit handler, which checks and stores the
    // rate, is called directly.
    f.fft().OverrideGroup->AdvEditSamplingRateExit();
    // Must stop the test on failure, since the next line reads the first box.
    ASSERT_EQ(f.plot.ui.boxes.size(), 1u);
    EXPECT_EQ(f.plot.ui.boxes[0].text, QStringLiteral("Sampling Rate must be greater than 0."));
    EXPECT_EQ(f.fft().OverrideGroup->AdvEditSamplingRate->text(), QStringLiteral("100"));
    // The edit shows megahertz and the service keeps hertz, so 100 in the edit stands for
    // 100000000.
    EXPECT_EQ(f.services.OverridingRate, 100000000.0);
  }
}

TEST(SamplingRateOverride, ARateEnteredOnOnePanelShowsOnEvery) {
  ReadoutFixture f;
  f.acpr().OverrideGroup->HTMLCheckBoxOverrideSamplingRate->click();
  for (TSamplingRateOverrideGroup* group : groups(f)) {
    EXPECT_TRUE(group->HTMLCheckBoxOverrideSamplingRate->isChecked());
    EXPECT_TRUE(group->AdvEditSamplingRate->isEnabled());
    EXPECT_FALSE(group->AdvGlowButtonReadSamplingRateFromHardware->isEnabled()) << "no ADC device";
  }
  // The rate is typed on a different panel from the one where the override was switched on, so
  // both directions of sharing are covered.
  f.twoTone().OverrideGroup->AdvEditSamplingRate->setText(QStringLiteral("125"));
  f.twoTone().OverrideGroup->AdvEditSamplingRateExit();
  EXPECT_EQ(f.services.OverridingRate, 125000000.0);
  for (TSamplingRateOverrideGroup* group : groups(f))
    EXPECT_EQ(group->AdvEditSamplingRate->text(), QStringLiteral("125"));
  // The read button depends on the hardware and not on the override alone: it stayed disabled
  // above with the override on, and is enabled once a device is reported.
  f.services.HardwareChanged(1);
  EXPECT_TRUE(f.fft().OverrideGroup->AdvGlowButtonReadSamplingRateFromHardware->isEnabled());
}

TEST(SamplingRateOverride, EveryPanelFollowsTheFrequencyUnit) {
  ReadoutFixture f;
  f.controls().OverrideGroup->RadioButtonKilohertz->click();
  for (TSamplingRateOverrideGroup* group : groups(f)) {
    // The rate itself does not change: 100 MHz is written as 100000 in kilohertz.
    EXPECT_EQ(group->AdvEditSamplingRate->text(), FormatFloatTrimmed(100000.0, 3));
    EXPECT_EQ(group->LabelSamplingRateUnits->text(), QStringLiteral("KHz"));
  }
  EXPECT_TRUE(f.acpr().OverrideGroup->RadioButtonKilohertz->isChecked());
}

TEST(SamplingRateOverride, ANewPlotSwitchesTheOverrideOff) {
  ReadoutFixture f;
  f.services.SetSamplingRateOverridden(true);
  // Declared after f, so this window is destroyed before the session and services it borrows from
  // f.
  PlotFixture other;
  other.environment.ReadoutServices = &f.services;
  // The fixture has already marked the services as started up, so this counts as a plot opened by
  // hand later. The override is shared state, and switching it off therefore also disables the
  // edit on the first window.
  other.plot.reset(CreatePlotWindow(f.session, &other.info, 2, other.environment));
  EXPECT_FALSE(f.services.Overridden);
  EXPECT_FALSE(f.fft().OverrideGroup->AdvEditSamplingRate->isEnabled());
}

TEST(ACPRReadouts, DefaultsFollowTheSamplingRate) {
  ReadoutFixture f;
  // At the default rate of 100 MHz the centre is a quarter of the rate. The values are held in
  // hertz and only the edits show them in the chosen unit.
  EXPECT_EQ(f.acpr().ACPR.ChannelCenter, 25000000.0);
  EXPECT_EQ(f.acpr().ACPR.ChannelBandwidth, 3840000.0);
  EXPECT_EQ(f.acpr().ACPR.ChannelSpacing, 5000000.0);
  EXPECT_EQ(f.acpr().ACPR.PowerCalibration, 0.0712);
  EXPECT_EQ(f.acpr().AdvEditChannelBandwidth->text(), FormatFloatTrimmed(3.84, 6));
}

TEST(ACPRReadouts, AUnitChangeKeepsTheHertz) {
  ReadoutFixture f;
  f.acpr().AdvEditChannelCenter->setText(QStringLiteral("25"));
  f.acpr().AdvEditChannelCenterExit();
  // Switching the unit rewrites the texts from the stored hertz. Were the text parsed again
  // instead, 25 would turn into 25 kHz.
  f.services.FrequencyUnits().SetFreqUnits(TFrequencyUnits::fuKilohertz);
  EXPECT_EQ(f.acpr().ACPR.ChannelCenter, 25000000.0);
  EXPECT_EQ(f.acpr().AdvEditChannelCenter->text(), FormatFloatTrimmed(25000.0, 3));
  EXPECT_EQ(f.acpr().LabelChannelSpacingUnits->text(), QStringLiteral("KHz"));
}

TEST(ACPRReadouts, SetupsNotAboveZeroAreRefused) {
  ReadoutFixture f;
  f.acpr().AdvEditChannelBandwidth->setText(QStringLiteral("-1"));
  f.acpr().AdvEditChannelBandwidthExit();
  ASSERT_EQ(f.plot.ui.boxes.size(), 1u);
  EXPECT_EQ(f.plot.ui.boxes[0].text, QStringLiteral("Bandwidth must be greater than 0."));
  // The refusal leaves the stored bandwidth alone, and the edit is rewritten from it, so text and
  // value agree again.
  EXPECT_EQ(f.acpr().ACPR.ChannelBandwidth, 3840000.0);
  EXPECT_EQ(f.acpr().AdvEditChannelBandwidth->text(), FormatFloatTrimmed(3.84, 6));
}

TEST(ACPRReadouts, ResetWithoutAStoredValueTakesTheDefaultNeverZero) {
  ReadoutFixture f;
  f.acpr().AdvEditChannelSpacing->setText(QStringLiteral("7"));
  // Commits the 7 first, so that the reset has a changed spacing to undo.
  f.acpr().AdvEditChannelSpacingExit();
  f.acpr().AdvGlowButtonResetChannelSpacing->click();
  EXPECT_EQ(f.acpr().ACPR.ChannelSpacing, 5000000.0);
}

TEST(ACPRReadouts, RangeErrorShowsAtTheNextUpdateAndResetKeepsIt) {
  ReadoutFixture f;
  // Only records the state. The heading keeps its old text until the next UpdateDisplay, so a
  // caller that sets the flag must also update.
  f.acpr().SetRangeError(true);
  EXPECT_NE(f.acpr().LabelMeasurementSetupLabel->text(), QStringLiteral("Channel setting out of range"));
  f.acpr().UpdateDisplay();
  EXPECT_EQ(f.acpr().LabelMeasurementSetupLabel->text(), QStringLiteral("Channel setting out of range"));
  EXPECT_EQ(f.acpr().LabelMeasurementSetupLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
  // Clears the powers to N/A but leaves the range error standing, because the channel setup that
  // caused it has not changed.
  f.acpr().ResetDisplay();
  EXPECT_EQ(f.acpr().ValueLabels[2]->text(), QStringLiteral(" N/A"));
  EXPECT_EQ(f.acpr().LabelMeasurementSetupLabel->text(), QStringLiteral("Channel setting out of range"));
  f.acpr().SetRangeError(false);
  f.acpr().UpdateDisplay();
  EXPECT_EQ(f.acpr().LabelMeasurementSetupLabel->text(), QStringLiteral("ACPR Measurement Channel Setup"));
}

// Powers measured in no channel are not available: text, not "0.000" with a
// unit beside it.
TEST(ACPRReadouts, AChannelOutOfRangeShowsNoPowers) {
  ReadoutFixture f;
  f.acpr().ACPR.ChannelPower = -75.1234;
  f.acpr().UpdateDisplay();
  EXPECT_EQ(f.acpr().ValueLabels[2]->text(), FormatPadded(QStringLiteral("%0.3n"), 8, -75.1234));
  // A power of zero is used on both sides of the flag: N/A while out of range, and 0.000 once back
  // in range. The flag decides, not the value.
  f.acpr().ACPR.ChannelPower = 0.0;
  f.acpr().SetRangeError(true);
  f.acpr().UpdateDisplay();
  for (const QLabel* label : f.acpr().ValueLabels)
    EXPECT_EQ(label->text(), QStringLiteral(" N/A")) << label->objectName().toStdString();
  f.acpr().SetRangeError(false);
  f.acpr().UpdateDisplay();
  EXPECT_EQ(f.acpr().ValueLabels[2]->text(), FormatPadded(QStringLiteral("%0.3n"), 8, 0.0));
}

TEST(ACPRReadouts, PowersArePaddedToEightCharacters) {
  ReadoutFixture f;
  f.acpr().ACPR.ChannelPower = -75.1234;
  // Three decimals make -75.123, seven characters, which gets one leading blank. The larger
  // 1,234.500 is already nine long, so it is expected without padding and without being cut.
  f.acpr().ACPR.UpperPower = 1234.5;
  f.acpr().UpdateDisplay();
  EXPECT_EQ(f.acpr().ValueLabels[2]->text(), FormatPadded(QStringLiteral("%0.3n"), 8, -75.1234));
  EXPECT_EQ(f.acpr().ValueLabels[2]->text().size(), 8);
  EXPECT_EQ(f.acpr().ValueLabels[3]->text(), FormatValue(QStringLiteral("%0.3n"), 1234.5));
}

} // namespace
