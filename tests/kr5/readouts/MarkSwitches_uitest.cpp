/*
 * Checks that the display switches on the readout panels show and hide the marks belonging to a
 * channel. Most tests connect channel 1, send it a block and then toggle a switch, because the
 * marks are examined on a channel that has data. They read the marks' visibility directly and do
 * not render the plot. The last test needs a shown, active window, since it uses real mouse events
 * and keyboard focus.
 */
#include "tests/kr5/readouts/ReadoutFixture.h"

#include "kr5/readouts/TFormHistogramReadouts.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// A switch toggled as a screen reader does it, without a click.
void toggleThroughAccessibility(QCheckBox* box) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
  ASSERT_NE(accessible, nullptr);
  ASSERT_NE(accessible->actionInterface(), nullptr);
  // The toggle action changes the box without emitting clicked, so a handler tied to that signal
  // alone would miss it.
  accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// The readout panels' display switches reach the marks of the channels,
// clicked or toggled through accessibility.
TEST(MarkSwitches, SpectrumSwitchesShowAndHideTheirMarks) {
  // The box and the mark are given as functions because each run builds a new fixture, and the
  // objects exist only after that.
  struct Case {
    const char* name;
    int plotType;
    QCheckBox* (*box)(ReadoutFixture&);
    bool (*shown)(const TFormPlotChannel&);
  };
  // The switches come from different panels on purpose, so the path from each of the four to the
  // channel is covered. IMD3 marks need the two-tone plot, type 6.
  const Case cases[] = {
      {"harmonics", 2, [](ReadoutFixture& f) { return f.fft().View->HTMLCheckBoxHarmonicLabels; },
       [](const TFormPlotChannel& c) { return c.HarmonicMarks.Marks[2][0].Limit->Visible(); }},
      {"noise", 2, [](ReadoutFixture& f) { return f.controls().View->HTMLCheckBoxNoise; },
       [](const TFormPlotChannel& c) { return c.NoiseLines.NoiseFloorLine.Limit->Visible(); }},
      {"ACPR", 2, [](ReadoutFixture& f) { return f.acpr().View->HTMLCheckBoxACPR; },
       [](const TFormPlotChannel& c) { return c.ACPRBands.Bands[0].Limit->Visible(); }},
      {"IMD3", 6, [](ReadoutFixture& f) { return f.twoTone().View->HTMLCheckBoxDisplay3rdOrderIMD; },
       [](const TFormPlotChannel& c) { return c.IMDMarks.Marks3[1][0].Limit->Visible(); }},
  };
  const struct {
    const char* name;
    void (*toggle)(QCheckBox*);
  } ways[] = {{"clicked", [](QCheckBox* box) { box->click(); }}, {"through accessibility", toggleThroughAccessibility}};
  for (const Case& c : cases)
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(c.name) + " " + way.name);
      ReadoutFixture f(c.plotType);
      f.plot.plot->Connect(1);
      f.plot.link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
      const TFormPlotChannel& channel = f.plot.channel(1);
      // The mark must start hidden, or the check after the first toggle would prove nothing.
      ASSERT_FALSE(c.shown(channel));
      way.toggle(c.box(f));
      EXPECT_TRUE(c.shown(channel));
      way.toggle(c.box(f));
      EXPECT_FALSE(c.shown(channel));
    }
}

TEST(MarkSwitches, MissingCodesSwitchShowsTheHistogramsMarks) {
  ReadoutFixture f(3);
  f.plot.plot->Connect(1);
  std::vector<double> block;
  // Codes 100 to 199 appear once each except 150, which leaves one gap and so exactly one mark.
  for (int code = 100; code < 200; ++code)
    if (code != 150)
      block.push_back(code);
  f.plot.link.Send(block);
  const TFormPlotChannel& channel = f.plot.channel(1);
  ASSERT_EQ(channel.MissingCodes.Marks.size(), 1u);
  QCheckBox& box = *f.forms->HistogramReadouts->HTMLCheckBoxDisplayMissingCodes;
  EXPECT_TRUE(box.isEnabled());
  // The mark already exists at this point; the switch changes only whether it is visible.
  EXPECT_FALSE(channel.MissingCodes.Marks[0]->Visible());
  box.click();
  EXPECT_TRUE(channel.MissingCodes.Marks[0]->Visible());
  box.click();
  EXPECT_FALSE(channel.MissingCodes.Marks[0]->Visible());
}

TEST(MarkSwitches, MethodSwitchMovesTheMarksToTheOtherMethod) {
  ReadoutFixture f(2);
  f.plot.plot->Connect(1);
  f.plot.link.Send(SineCodes(1024, 101, 1800.0, 2048.0));
  f.fft().View->HTMLCheckBoxHarmonicLabels->click();
  const TFormPlotChannel& channel = f.plot.channel(1);
  // The first argument of Table selects the method: true is the one in force at the start, false
  // is Peak. Each has its own set of marks, so a switch must show one set and hide the other.
  EXPECT_TRUE(channel.HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)][0].Limit->Visible());
  f.controls().HTMLRadioButtonPeak->click();
  EXPECT_TRUE(channel.HarmonicMarks.Marks[THarmonicMarksOverlay::Table(false, false)][0].Limit->Visible());
  EXPECT_FALSE(channel.HarmonicMarks.Marks[THarmonicMarksOverlay::Table(true, false)][0].Limit->Visible());
}

TEST(MarkSwitches, PanelCheckBoxesClickWithTheMouseAndHandTheFocusToThePlot) {
  ReadoutFixture f(2);
  TFormPlot& window = *f.plot.plot;
  window.resize(900, 600);
  window.show();
  window.activateWindow();
  // Keyboard focus can only be checked in an active window, so the test waits until the window
  // system has activated it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTabWidget& tabs = *window.AdvToolPanelTabControls;
  // A box on a tab that is not current is not visible and could not be clicked, so the tab is
  // found by its caption first.
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.tabText(i) == "FFT Controls")
      tabs.setCurrentIndex(i);
  QCheckBox& box = *f.controls().View->HTMLCheckBoxHarmonicLabels;
  ASSERT_TRUE(box.isVisible());
  box.setFocus(Qt::MouseFocusReason); // as the press gives it
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_TRUE(box.isChecked());
  EXPECT_TRUE(f.controls().Settings.DisplayHarmonicLabels);
  // Lets queued events run before the focus is checked.
  QApplication::processEvents();
  // The focus may rest on the plot itself or on a widget inside it.
  EXPECT_TRUE(window.Plot->hasFocus() || window.Plot->isAncestorOf(QApplication::focusWidget()));
}

} // namespace
