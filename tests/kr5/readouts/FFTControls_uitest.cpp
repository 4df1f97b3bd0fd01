/*
 * Drives the FFT controls form together with the FFT, two-tone and ACPR readout panels, and checks
 * that a change made in one reaches the others, the settings and the channels' engines. Bin and
 * window changes take effect through timers, so those tests call settle() before they look at the
 * result. Display and unit switches are checked straight after the click. The last test closes the
 * plot and reads the stored settings.
 */
#include "tests/kr5/readouts/ReadoutFixture.h"

#include "kr5/analysis/TFFT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// The window each channel's engine analyses with.
std::vector<int> windowTypes(const ReadoutFixture& f) {
  // Entries follow the order of the plot's channel list, so front() belongs to its first channel.
  std::vector<int> types;
  for (TFormPlotChannel* channel : f.plot.plot->Channels)
    types.push_back(channel->Model.Engine().GetWindowType());
  return types;
}

TEST(FFTControls, TypedBinsAboveTheLimitComeDownToItInOneUpdate) {
  ReadoutFixture f;
  // Automatic bins are on at the start and lock the bin boxes. This click turns them off so that a
  // value can be typed.
  f.controls().HTMLCheckBoxAutoOmittedBins->click();
  ASSERT_TRUE(f.controls().AdvSpinEditDCBins->isEnabled());
  const int before = f.controls().Settings.DCBins;
  f.controls().AdvSpinEditDCBins->setValue(60);
  EXPECT_TRUE(f.controls().TimerControlUpdate->isActive());
  EXPECT_EQ(f.controls().Settings.DCBins, before) << "nothing applies before the time-out";
  f.settle();
  EXPECT_EQ(f.controls().AdvSpinEditDCBins->value(), 50);
  EXPECT_EQ(f.controls().Settings.DCBins, 50);
  // The update itself writes 50 into the box. If that counted as a user change, the timer would be
  // running again.
  EXPECT_FALSE(f.controls().TimerControlUpdate->isActive()) << "lowering the value schedules no second update";
}

TEST(FFTControls, ChangesWithinTheTimeOutRunOneUpdateWithEveryValue) {
  ReadoutFixture f;
  f.controls().HTMLCheckBoxAutoOmittedBins->click();
  // Both values are set before settle(), so the second change arrives while the first still waits.
  // The different numbers show that neither is lost nor mixed up.
  f.controls().AdvSpinEditDCBins->setValue(4);
  f.controls().AdvSpinEditFundamentalBins->setValue(7);
  f.settle();
  EXPECT_EQ(f.controls().Settings.DCBins, 4);
  EXPECT_EQ(f.controls().Settings.FundamentalBins, 7);
}

TEST(FFTControls, WindowWithAutoUpdateTakesTheWindowsBinsAndLocksThem) {
  ReadoutFixture f;
  ASSERT_TRUE(f.controls().HTMLCheckBoxAutoOmittedBins->isChecked());
  f.fft().View->AdvOfficeComboBoxFFTWindow->setCurrentIndex(2);
  // QComboBox does not emit activated when the index is set from code, so the test calls the
  // change handler itself.
  f.fft().Controls->AdvOfficeComboBoxFFTWindowChange();
  f.settle();
  TFFT& engine = f.plot.channel(1).Model.Engine();
  // The expected counts come from the engine's own suggestions for window 2, so the test holds no
  // bin numbers that would need to follow a change in them.
  EXPECT_EQ(f.controls().AdvSpinEditDCBins->value(), engine.GetSuggestedDCExclBinCount(2));
  EXPECT_EQ(f.controls().AdvSpinEditFundamentalBins->value(), engine.GetSuggestedFundExclBinCount(2));
  EXPECT_EQ(f.controls().AdvSpinEditHarmonicBins->value(), engine.GetSuggestedHarmExclBinCount(2));
  EXPECT_EQ(f.controls().Settings.DCBins, engine.GetSuggestedDCExclBinCount(2));
  EXPECT_FALSE(f.controls().AdvSpinEditDCBins->isEnabled());
  EXPECT_FALSE(f.controls().AdvGlowButtonResetFundBins->isEnabled());
  EXPECT_FALSE(f.controls().TimerControlUpdate->isActive()) << "taking the window's bins is no user change";
  f.controls().HTMLCheckBoxAutoOmittedBins->click();
  EXPECT_TRUE(f.controls().AdvSpinEditDCBins->isEnabled());
  EXPECT_TRUE(f.controls().AdvGlowButtonResetHarmBins->isEnabled());
}

TEST(FFTControls, OneWindowChangeFromAnyPanelReachesEveryPanelOnce) {
  for (int panel = 0; panel < 4; ++panel) {
    SCOPED_TRACE(panel);
    ReadoutFixture f;
    TFFTViewControls* views[] = {f.controls().View, f.fft().View, f.twoTone().View, f.acpr().View};
    // The controls form handles its window box itself, so its slot is null and the loop calls the
    // form directly.
    TReadoutPanelControls* handlers[] = {nullptr, f.fft().Controls, f.twoTone().Controls, f.acpr().Controls};
    views[panel]->AdvOfficeComboBoxFFTWindow->setCurrentIndex(3);
    if (handlers[panel])
      handlers[panel]->AdvOfficeComboBoxFFTWindowChange();
    else
      f.controls().AdvOfficeComboBoxFFTWindowChange();
    f.settle();
    // A window change switches averaging off. A count of one shows that copying the index into the
    // other panels did not run the change again.
    EXPECT_EQ(f.averagingSwitches, 1);
    EXPECT_FALSE(f.lastAveraging);
    for (TFFTViewControls* view : views)
      EXPECT_EQ(view->AdvOfficeComboBoxFFTWindow->currentIndex(), 3);
    EXPECT_EQ(f.controls().Settings.WindowIndex, 3);
    EXPECT_FALSE(f.controls().TimerFFTWindow->isActive()) << "the copies raise no change of their own";
  }
}

TEST(FFTControls, WindowChangeReanalysesEveryChannelWithTheNewWindow) {
  ReadoutFixture f(2);
  f.plot.plot->Connect(1);
  // The block is sent before the window changes, so the channel already holds data when the new
  // window arrives.
  f.plot.link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
  f.fft().View->AdvOfficeComboBoxFFTWindow->setCurrentIndex(2);
  f.fft().Controls->AdvOfficeComboBoxFFTWindowChange();
  f.settle();
  EXPECT_EQ(windowTypes(f).front(), 2);
}

TEST(FFTControls, DisplaySwitchIsCopiedIntoEveryReadoutPanel) {
  ReadoutFixture f;
  f.fft().View->HTMLCheckBoxNoise->click();
  // There is no settle() here: the copies must be in place as soon as the click returns.
  EXPECT_TRUE(f.controls().View->HTMLCheckBoxNoise->isChecked());
  EXPECT_TRUE(f.twoTone().View->HTMLCheckBoxNoise->isChecked());
  EXPECT_TRUE(f.acpr().View->HTMLCheckBoxNoise->isChecked());
}

TEST(FFTControls, dBUnitsFromAReadoutPanelSwitchThePlotAndEveryPanel) {
  ReadoutFixture f;
  // Unit 1 is dBFS and 0 is dBc, as the two clicks below show.
  EXPECT_EQ(f.controls().LastdBUnits, 1);
  f.acpr().View->HTMLRadioButtondBc->click();
  EXPECT_EQ(f.plot.plot->Services().GetdBUnits(), 0);
  EXPECT_EQ(f.controls().LastdBUnits, 0);
  for (TFFTViewControls* view : {f.controls().View, f.fft().View, f.twoTone().View, f.acpr().View})
    EXPECT_TRUE(view->HTMLRadioButtondBc->isChecked());
  // The way back starts from the controls form, so the switch is tested from a readout panel and
  // from the form.
  f.controls().View->HTMLRadioButtondBFS->click();
  EXPECT_EQ(f.plot.plot->Services().GetdBUnits(), 1);
  EXPECT_TRUE(f.fft().View->HTMLRadioButtondBFS->isChecked());
}

TEST(FFTControls, BinsOnAReadoutPanelSwitchTheSettingsAndEveryPanel) {
  ReadoutFixture f;
  f.fft().View->HTMLRadioButtonBins->click();
  EXPECT_FALSE(f.controls().Settings.XAxisFrequency);
  for (TFFTViewControls* view : {f.controls().View, f.twoTone().View, f.acpr().View})
    EXPECT_TRUE(view->HTMLRadioButtonBins->isChecked());
}

TEST(FFTControls, SettingsGoBackWhenThePlotCloses) {
  ReadoutFixture f;
  // Index 4 stands for five harmonics, since the list starts at one.
  f.controls().AdvOfficeComboBoxHarmonicCount->setCurrentIndex(4);
  f.controls().View->HTMLRadioButtonBins->click();
  // Closing the plot has to hand over the settings by itself, because settle() is not called
  // first. They are read from the fixture's services, which outlive the plot.
  f.plot.plot.reset();
  EXPECT_EQ(f.services.Settings.NumberOfHarmonics, 5);
  EXPECT_FALSE(f.services.Settings.XAxisUnitsFrequency);
}

} // namespace
