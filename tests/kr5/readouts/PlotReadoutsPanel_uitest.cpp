/*
 * Checks that the readouts panel beside a plot follows the plot's type: which form is shown, under
 * which caption and tabs, how tall the background is, and which figures a captured block puts on
 * the form. Each test builds its own ReadoutFixture, drives the plot or the panel, and then reads
 * the widgets' state. Most of them leave the window hidden and so ask about visibility relative to
 * a parent. The last test shows the window, because it measures real label geometry after layout.
 */
#include "tests/kr5/readouts/ReadoutFixture.h"

#include "kr5/readouts/TFormHistogramReadouts.h"
#include "kr5/readouts/TFormINLDNLReadouts.h"
#include "kr5/readouts/TFormPlotReadoutsPanel.h"
#include "kr5/readouts/TFormTimeDomainReadouts.h"
#include "kr5/readouts/TToneReadoutGroup.h"
#include "tests/support/LogCapture.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Hidden tabs stay in the tab widget and still count, so each index is asked whether it is
// visible. The captions come back in tab order, which lets a comparison check the order as well as
// the set.
QStringList visibleTabs(const ReadoutFixture& f) {
  QStringList tabs;
  const QTabWidget* t = f.plot.plot->AdvToolPanelTabControls;
  for (int i = 0; i < t->count(); ++i)
    if (t->isTabVisible(i))
      tabs << t->tabText(i);
  return tabs;
}

// Asks isVisibleTo(Panel) rather than isVisible, which would be false for each form while the
// window itself is hidden. A second visible form is reported as a failure but does not stop the
// search, and with no visible form the result is null. The ACPR form is left out because it sits
// in a tab of its own.
QWidget* shownForm(const TPlotReadoutForms& forms) {
  QWidget* shown = nullptr;
  for (QWidget* form : std::initializer_list<QWidget*>{forms.TimeDomainReadouts, forms.HistogramReadouts,
                                                       forms.INLDNLReadouts, forms.FFTReadouts, forms.FFT2ToneReadouts})
    if (form->isVisibleTo(forms.Panel)) {
      EXPECT_EQ(shown, nullptr) << "one form at a time";
      shown = form;
    }
  return shown;
}

} // namespace

TEST(PlotReadoutsPanel, EachPlotTypeShowsItsFormUnderItsCaption) {
  ReadoutFixture f(1);
  TPlotReadoutForms& forms = *f.forms;
  // Type 1, given to the fixture, is checked before any switch, so the starting state is covered
  // as well as the changes.
  EXPECT_EQ(shownForm(forms), forms.TimeDomainReadouts);
  EXPECT_EQ(visibleTabs(f), (QStringList{"Channels", "Time Domain Readouts", "Grids"}));
  struct Step {
    int type;
    QWidget* form;
    QString caption;
    bool fftTabs;
  };
  // The order matters. Going from 4 to 5 keeps the same form and changes only the caption, and
  // ending on 3 after 6 proves that the two FFT tabs are hidden again.
  const Step steps[] = {{2, forms.FFTReadouts, "FFT Readouts", true},
                        {4, forms.INLDNLReadouts, "INL Readouts", false},
                        {5, forms.INLDNLReadouts, "DNL Readouts", false},
                        {6, forms.FFT2ToneReadouts, "FFT 2-Tone Readouts", true},
                        {3, forms.HistogramReadouts, "Histogram Readouts", false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.type);
    f.plot.plot->SetPlotType(s.type);
    EXPECT_EQ(shownForm(forms), s.form);
    EXPECT_EQ(forms.Panel->Caption(), s.caption);
    const QStringList expected = s.fftTabs
                                     ? QStringList{"Channels", s.caption, "FFT Controls", "ACPR Readouts", "Grids"}
                                     : QStringList{"Channels", s.caption, "Grids"};
    EXPECT_EQ(visibleTabs(f), expected);
  }
}

TEST(PlotReadoutsPanel, AnUnknownPlotTypeIsLoggedAndChangesNothing) {
  // Declared before the fixture, so the capture covers the fixture's whole life, including its
  // construction.
  const kr::test::LogCapture log;
  ReadoutFixture f(1);
  f.plot.plot->SetPlotType(4);
  for (const int type : {0, 7}) {
    // The type goes straight to the panel, not through the plot. After 0 and 7, the neighbours of
    // the range 1 to 6, the INL form and caption set by type 4 must still stand.
    f.forms->Panel->SetPlotType(type);
    EXPECT_EQ(shownForm(*f.forms), f.forms->INLDNLReadouts);
    EXPECT_EQ(f.forms->Panel->Caption(), QStringLiteral("INL Readouts"));
  }
  // One message for each of the two types. The count spans the whole test, so it also shows that
  // the valid types logged none.
  EXPECT_EQ(log.count(QStringLiteral("Unknown PlotType")), 2);
}

TEST(PlotReadoutsPanel, TheBackgroundFillsTheClientOrScrolls) {
  ReadoutFixture f(1);
  TFormPlotReadoutsPanel& panel = *f.forms->Panel;
  panel.SetPlotType(4);
  // The height of the content is the lower limit for the background, and the expectations below
  // rest on this number.
  ASSERT_EQ(panel.AdvPanel->height(), 164);
  // A hidden window gets no resize events; the panel is measured as its
  // resize handler measures it.
  panel.resize(300, 600);
  panel.FormResize();
  // The client is taller than the content, so the background takes the client height plus one: 600
  // gives 601.
  EXPECT_EQ(panel.AdvPanelBackground->height(), 601);
  panel.resize(300, 100);
  panel.FormResize();
  // At 100 the client is lower than the 164 of the content, so the background keeps 164 and the
  // panel has to scroll.
  EXPECT_EQ(panel.AdvPanelBackground->height(), 164);
}

// A captured block reaches the code readouts of the type the plot shows, both
// when it arrives and when the plot switches type over a block it holds.
TEST(PlotReadoutsPanel, ACapturedBlockFillsTheCodeReadoutsOfThePlotType) {
  ReadoutFixture f(1);
  TPlotReadoutForms& forms = *f.forms;
  f.plot.plot->Connect(1);
  // The codes swing 1000 around 2048, so the lowest is 2048 - 1000 = 1048 and the highest 2048 +
  // 1000 = 3048.
  f.plot.link.Send(SineCodes(4096, 31, 1000.0, 2048.0));
  EXPECT_EQ(forms.TimeDomainReadouts->LabelLowestCode->text(), QStringLiteral("  1,048"));
  EXPECT_EQ(forms.TimeDomainReadouts->LabelHighestCode->text(), QStringLiteral("  3,048"));
  EXPECT_EQ(forms.TimeDomainReadouts->LabelDataPoints->text(), QStringLiteral("  4,096"));

  // No new block is sent here, so the histogram figures must come from the block the plot already
  // holds. This form pads to eight characters where the time domain form pads to seven, hence the
  // extra blank.
  f.plot.plot->SetPlotType(3);
  EXPECT_EQ(forms.HistogramReadouts->LabelLowestCode->text(), QStringLiteral("   1,048"));
  EXPECT_EQ(forms.HistogramReadouts->LabelHighestCode->text(), QStringLiteral("   3,048"));
  EXPECT_EQ(forms.HistogramReadouts->LabelDataPoints->text(), QStringLiteral("   4,096"));

  // The next block of a histogram plot shows its own figures.
  f.plot.link.Send(SineCodes(8192, 31, 1500.0, 2048.0));
  // The larger swing gives 2048 - 1500 = 548, a value the first block could not have left behind.
  EXPECT_EQ(forms.HistogramReadouts->LabelLowestCode->text(), QStringLiteral("     548"));
  EXPECT_EQ(forms.HistogramReadouts->LabelDataPoints->text(), QStringLiteral("   8,192"));
  // The time domain form last showed the first block. Switching back must bring in the figures of
  // the second one, which arrived while that form was hidden.
  f.plot.plot->SetPlotType(1);
  EXPECT_EQ(forms.TimeDomainReadouts->LabelLowestCode->text(), QStringLiteral("    548"));
  EXPECT_EQ(forms.TimeDomainReadouts->LabelDataPoints->text(), QStringLiteral("  8,192"));
}

// The figures of a captured block stand in full beside their captions, in
// the tab's view without scrolling sideways, at the window's opening size.
// The labels a screen reader names in a readout form are its value labels.
TEST(PlotReadoutsPanel, CapturedFiguresShowInFullInTheToolTabsView) {
  // The widgets are reached through functions, not stored pointers, because each case makes a new
  // fixture and its forms do not exist yet when the table is built. The lambdas must stay without
  // captures to convert to function pointers.
  struct Case {
    int type;
    QWidget* (*form)(const TPlotReadoutForms&);
    QScrollArea* (*view)(const TPlotReadoutForms&);
    QLabel* (*figure)(const TPlotReadoutForms&);
  };
  const auto readoutsTab = [](const TPlotReadoutForms& forms) { return forms.Panel->ScrollBox; };
  const Case cases[] = {
      {1, [](const TPlotReadoutForms& forms) -> QWidget* { return forms.TimeDomainReadouts; }, readoutsTab,
       [](const TPlotReadoutForms& forms) { return forms.TimeDomainReadouts->LabelDataPoints; }},
      {2, [](const TPlotReadoutForms& forms) -> QWidget* { return forms.FFTReadouts; }, readoutsTab,
       [](const TPlotReadoutForms& forms) { return forms.FFTReadouts->Readouts->LabelSNR; }},
      {2, [](const TPlotReadoutForms& forms) -> QWidget* { return forms.ACPRReadouts; },
       [](const TPlotReadoutForms& forms) { return forms.Panel->AdvToolPanelACPR; },
       [](const TPlotReadoutForms& forms) { return forms.ACPRReadouts->ValueLabels[0]; }},
      {3, [](const TPlotReadoutForms& forms) -> QWidget* { return forms.HistogramReadouts; }, readoutsTab,
       [](const TPlotReadoutForms& forms) { return forms.HistogramReadouts->LabelDataPoints; }},
      {4, [](const TPlotReadoutForms& forms) -> QWidget* { return forms.INLDNLReadouts; }, readoutsTab,
       [](const TPlotReadoutForms& forms) { return forms.INLDNLReadouts->LabelNumPoints; }},
      {6, [](const TPlotReadoutForms& forms) -> QWidget* { return forms.FFT2ToneReadouts; }, readoutsTab,
       [](const TPlotReadoutForms& forms) { return forms.FFT2ToneReadouts->AdvGroupBoxTone1->LabelSNR; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ReadoutFixture f(c.type);
    TFormPlot& window = *f.plot.plot;
    // About the size the plot window docks at on a first start.
    window.resize(800, 560);
    window.show();
    QScrollArea* view = c.view(*f.forms);
    // The tab widget can only select its own pages. The ACPR scroll area is itself a page, while
    // the readouts' scroll box lies inside the panel that is the page.
    QWidget* page = view == f.forms->Panel->ScrollBox ? static_cast<QWidget*>(f.forms->Panel) : view;
    window.AdvToolPanelTabControls->setCurrentWidget(page);
    // An ACPR channel inside the 1 MHz block's spectrum, so that its powers
    // are measured (outside it they read N/A).
    f.acpr().ACPR.ChannelCenter = 250e3;
    // With a spacing of 20 kHz, neighbours on both sides of the centre reach from 225 to 275 kHz,
    // so they stay in range too.
    f.acpr().ACPR.ChannelBandwidth = 10e3;
    f.acpr().ACPR.ChannelSpacing = 20e3;
    window.Connect(1);
    f.plot.link.Send(SineCodes(4096, 101, 1800.0, 2048.0));
    // Layout and resize work is partly posted as events, so it has to run before positions and
    // widths are read.
    QCoreApplication::processEvents();
    // A form still reading N/A would pass the width checks below with a text far shorter than a
    // real figure.
    ASSERT_NE(c.figure(*f.forms)->text().trimmed(), QStringLiteral("N/A")) << "the block reached the form";

    const QWidget* viewport = view->viewport();
    const QWidget* form = c.form(*f.forms);
    ASSERT_TRUE(form->isVisible());
    int valueLabels = 0;
    for (const QLabel* label : form->findChildren<QLabel*>()) {
      // Captions and units carry no accessible name and are skipped, as are value labels hidden
      // within the form.
      if (label->accessibleName().isEmpty() || !label->isVisibleTo(form))
        continue;
      SCOPED_TRACE(label->objectName().toStdString());
      ++valueLabels;
      const int left = label->mapTo(viewport, QPoint(0, 0)).x();
      EXPECT_GE(left, 0);
      EXPECT_LE(left + label->width(), viewport->width());
      // The blanks that pad a figure may fall outside; its characters may not.
      const QString figure = label->text().trimmed();
      // Compares with contentsRect, not the full width, since a frame or margin takes room the
      // text cannot use.
      EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(figure)) << figure.toStdString();
    }
    // Without this, a form whose labels had lost their accessible names would pass with nothing
    // checked.
    EXPECT_GT(valueLabels, 0) << "the form has value labels to look at";
  }
}
