#include "tests/kr5/readouts/ReadoutFixture.h"

#include "kr5/analysis/FFTWindows.h"
#include "kr5/readouts/TToneReadoutGroup.h"
#include "tests/support/AnalysisSignals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What a user reads of one block: the channel's record and the FFT panel's
// figures as shown.
struct Figures {
  TFFTStatistics statistics;
  std::string shown; // the labels' texts, one line each
};

Figures figuresOf(const ReadoutFixture& f) {
  Figures figures{f.plot.channel(1).Model.FFTStatistics, {}};
  const TToneReadoutGroup& rows = *f.fft().Readouts;
  for (const QLabel* label : {rows.LabelFundamentalAmplitude, rows.LabelFundamentalFreq, rows.LabelSNR, rows.LabelSFDR,
                              rows.LabelTHD, rows.LabelSINAD, rows.LabelENOB, rows.LabelIntegratedNoise})
    figures.shown += label->text().toStdString() + '\n';
  for (const QLabel* label : rows.HarmonicValueLabels)
    figures.shown += label->text().toStdString() + '\n';
  return figures;
}

void expectSame(const Figures& before, const Figures& after, const char* step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(kr::test::differingFigure(before.statistics, after.statistics), "");
  EXPECT_EQ(before.statistics.HarmonicCount, after.statistics.HarmonicCount);
  EXPECT_EQ(before.shown, after.shown);
}

// The bins the channels analyse with are those the controls show.
void expectControlsShowTheAnalysedBins(const ReadoutFixture& f) {
  const TFFTControlSettings& settings = f.controls().Settings;
  EXPECT_EQ(f.controls().AdvSpinEditDCBins->value(), settings.DCBins);
  EXPECT_EQ(f.controls().AdvSpinEditFundamentalBins->value(), settings.FundamentalBins);
  EXPECT_EQ(f.controls().AdvSpinEditHarmonicBins->value(), settings.HarmonicBins);
  EXPECT_EQ(f.controls().AdvOfficeComboBoxHarmonicCount->currentIndex(), settings.HarmonicCountIndex);
}

// A 12-bit sine off the bin grid with a little noise, at 1 MHz.
std::vector<double> block() {
  return kr::test::codes(4096, 12, {{401.37, kr::test::amplitudeOf(-1.0)}, {1203.9, kr::test::amplitudeOf(-75.0)}},
                         true, 0.4);
}

// One block through the chain as the program takes it: the data link, the
// channel's stages and FFT engine, the readouts. Whatever the user does
// that does not change a setting, the figures stay those of the first
// analysis; a saved plot reopens with the figures it was saved with, also
// in a program whose stored settings have changed since.
TEST(OneBlockOneSetOfFigures, FiguresStayThroughClicksSavingAndRestarting) {
  // A window whose suggested bins are not the stored ones.
  TFFTSectionSettings stored;
  stored.Window = fftwtCos4Term;
  stored.NumberOfHarmonics = 10;
  ASSERT_NE(kr_window_bin_count(stored.Window), stored.HarmonicBinsToOmit);
  ReadoutFixture f(2, QString(), stored, true);
  expectControlsShowTheAnalysedBins(f);
  f.plot.plot->Connect(1);
  f.plot.link.Send(block());
  f.settle();
  const Figures first = figuresOf(f);
  ASSERT_TRUE(f.forms->FFTShown);
  ASSERT_GT(first.statistics.SNR, 50.0);
  expectControlsShowTheAnalysedBins(f);

  const int window = f.controls().View->AdvOfficeComboBoxFFTWindow->currentIndex();
  f.controls().SelectWindow(window == fftwtHann ? fftwtBlackmanHarris : fftwtHann);
  f.settle();
  f.controls().SelectWindow(window);
  f.settle();
  expectSame(first, figuresOf(f), "window changed and back");

  for (bool on : {true, false}) {
    f.controls().View->HTMLCheckBoxACPR->setChecked(on);
    f.controls().UpdateReadouts();
    f.settle();
  }
  expectSame(first, figuresOf(f), "ACPR display on and off");

  f.controls().hide();
  f.controls().show();
  f.settle();
  expectSame(first, figuresOf(f), "FFT controls shown again");

  const QString path = f.plot.environment.PlotPath + QStringLiteral("Figures.Plot_Data");
  ASSERT_TRUE(f.plot.plot->Save(path));
  {
    ReadoutFixture loaded(2, f.plot.environment.ChannelPath, stored, true);
    ASSERT_TRUE(loaded.plot.plot->Load(path));
    loaded.settle();
    expectSame(first, figuresOf(loaded), "plot saved and loaded");
    expectControlsShowTheAnalysedBins(loaded);
  }
  {
    // The program started again with other settings stored, and others
    // still chosen before the plot is opened.
    TFFTSectionSettings other;
    other.NumberOfHarmonics = 3;
    other.BinsToOmitAutoUpdate = false;
    other.DBBinsToOmit = other.FundamentalBinsToOmit = other.HarmonicBinsToOmit = 20;
    ReadoutFixture restarted(2, f.plot.environment.ChannelPath, other, true);
    TFormFFTControls& controls = restarted.controls();
    controls.AdvOfficeComboBoxHarmonicCount->setCurrentIndex(11);
    for (QSpinBox* bins :
         {controls.AdvSpinEditDCBins, controls.AdvSpinEditFundamentalBins, controls.AdvSpinEditHarmonicBins})
      bins->setValue(bins->value() + 4);
    restarted.settle();
    ASSERT_TRUE(restarted.plot.plot->Load(path));
    restarted.settle();
    expectSame(first, figuresOf(restarted), "program restarted with the saved plot");
  }
}

// A block whose analysis fails leaves no figure of the block before it
// standing as if it were this one's: the readouts show "N/A", and the user
// is told why.
TEST(OneBlockOneSetOfFigures, AFailedAnalysisShowsNoFigures) {
  ReadoutFixture f;
  f.plot.plot->Connect(1);
  f.plot.link.Send(block());
  f.settle();
  const TToneReadoutGroup& rows = *f.fft().Readouts;
  ASSERT_NE(rows.LabelSNR->text().trimmed(), QStringLiteral("N/A"));
  // 13-bit codes from a board set to 12 bits.
  f.plot.link.Send(kr::test::codes(4096, 13, {{401.37, 0.9}}, true));
  f.settle();
  ASSERT_FALSE(f.plot.ui.boxes.empty());
  EXPECT_EQ(f.plot.ui.boxes.back().text,
            QStringLiteral("Channel 1: the spectrum of this block could not be analysed: its codes do not fit the "
                           "channel's sample width. Its figures are not available."));
  EXPECT_FALSE(f.plot.channel(1).Model.FFTStatistics.Available);
  for (const QLabel* label : {rows.LabelFundamentalAmplitude, rows.LabelSNR, rows.LabelSFDR, rows.LabelTHD,
                              rows.LabelSINAD, rows.LabelENOB, rows.HarmonicValueLabels[0]})
    EXPECT_EQ(label->text().trimmed(), QStringLiteral("N/A")) << label->objectName().toStdString();
  // The next good block has figures again.
  f.plot.link.Send(block());
  f.settle();
  EXPECT_TRUE(f.plot.channel(1).Model.FFTStatistics.Available);
  EXPECT_NE(rows.LabelSNR->text().trimmed(), QStringLiteral("N/A"));
}

} // namespace
