/*
 * Drives a strip of panels through its tab bar, its buttons and direct calls, and checks which
 * panel is open, how wide the strip is and which tabs it shows. AddPanel hands back a panel with
 * its caption and opened width, and OpenedPanel is null while the strip is closed. Changes made on
 * a panel itself, such as a new width or caption, must reach the strip that holds it. The pinning
 * case puts the strip in a window, because it needs a widget outside the strip to click.
 */
#include "kr5/shell/forms/TToolPanelStrip.h"

#include "kr5/shell/forms/TToolPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

QStringList tabs(const TToolPanelStrip& strip) {
  QStringList captions;
  for (int i = 0; i < strip.Tabs()->count(); ++i)
    captions << strip.Tabs()->tabText(i);
  return captions;
}

TEST(ToolPanelStrip, ATabOpensItsPanelAtItsWidthAndASecondClickClosesIt) {
  TToolPanelStrip strip;
  TToolPanel* sources = strip.AddPanel("Signal Sources", 233);
  TToolPanel* registers = strip.AddPanel("Registers", 256);
  auto* content = new QLabel("register window");
  registers->SetContent(content);
  EXPECT_EQ(content->parentWidget(), registers);
  strip.show();
  // Widths are compared with the closed strip, so the size the style gives the tabs does not
  // matter.
  const int closedWidth = strip.width();
  EXPECT_EQ(strip.OpenedPanel(), nullptr);

  emit strip.Tabs()->tabBarClicked(1);
  EXPECT_EQ(strip.OpenedPanel(), registers);
  EXPECT_EQ(strip.width(), closedWidth + 256);
  registers->SetOpenWidth(300); // the register window grew
  EXPECT_EQ(strip.width(), closedWidth + 300);
  // Going from one open panel to another must replace the width, 300 by 233, not add to it.
  emit strip.Tabs()->tabBarClicked(0);
  EXPECT_EQ(strip.OpenedPanel(), sources);
  EXPECT_EQ(strip.width(), closedWidth + 233);
  emit strip.Tabs()->tabBarClicked(0);
  EXPECT_EQ(strip.OpenedPanel(), nullptr);
  EXPECT_EQ(strip.width(), closedWidth);
}

TEST(ToolPanelStrip, APanelHiddenFromTheStripLosesItsTabAndClosesButKeepsItsPlace) {
  TToolPanelStrip strip;
  TToolPanel* sources = strip.AddPanel("Signal Sources", 233);
  TToolPanel* control = strip.AddPanel("Signal Control", 233);
  TToolPanel* registers = strip.AddPanel("Registers", 256);
  strip.show();
  strip.OpenPanel(control);
  strip.SetPanelInStrip(control, false);
  EXPECT_EQ(strip.OpenedPanel(), nullptr);
  // One comparison of the list covers both which tabs are left and their order.
  EXPECT_EQ(tabs(strip), QStringList({"Signal Sources", "Registers"}));
  strip.OpenPanel(control); // not in the strip: stays closed
  EXPECT_EQ(strip.OpenedPanel(), nullptr);
  strip.SetPanelInStrip(control, true);
  EXPECT_EQ(tabs(strip), QStringList({"Signal Sources", "Signal Control", "Registers"}));
  EXPECT_TRUE(strip.PanelInStrip(sources));
  EXPECT_TRUE(strip.PanelInStrip(registers));
}

TEST(ToolPanelStrip, AnUnpinnedPanelClosesAtAClickElsewhereAPinnedOneStaysOpen) {
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* elsewhere = new QLabel("plots", &window);
  auto* strip = new TToolPanelStrip(&window);
  layout->addWidget(elsewhere, 1);
  layout->addWidget(strip);
  TToolPanel* panel = strip->AddPanel("Signal Control", 233);
  auto* content = new QLabel("controls");
  panel->SetContent(content);
  window.resize(800, 400);
  window.show();
  struct Case {
    bool pinned;
    const char* hint;
    bool openAfterClickElsewhere;
  };
  for (const Case& c : {Case{true, "Unpin panel", true}, Case{false, "Pin panel open", false}}) {
    strip->OpenPanel(panel);
    window.layout()->activate(); // the opened panel takes its place
    // The pin state carries over from the pass before and the button toggles it, so it is clicked
    // only when the state differs.
    if (strip->Pinned() != c.pinned)
      strip->PinButton()->click();
    EXPECT_EQ(strip->Pinned(), c.pinned);
    EXPECT_EQ(strip->PinButton()->toolTip(), c.hint);
    QTest::mouseClick(content, Qt::LeftButton); // inside: stays open either way
    EXPECT_EQ(strip->OpenedPanel(), panel);
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_EQ(strip->OpenedPanel() == panel, c.openAfterClickElsewhere) << c.hint;
  }
  // The unpinned pass ended with the panel closed, so it is opened again for the close button.
  strip->OpenPanel(panel);
  EXPECT_EQ(strip->CloseButton()->toolTip(), "Close panel");
  strip->CloseButton()->click();
  EXPECT_EQ(strip->OpenedPanel(), nullptr);
}

TEST(ToolPanelStrip, ANewCaptionShowsOnThePanelsTabAndKeepsItOpen) {
  TToolPanelStrip strip;
  strip.AddPanel("Signal Sources", 233);
  TToolPanel* registers = strip.AddPanel("Registers", 256);
  strip.show();
  strip.OpenPanel(registers);
  registers->SetCaption("Simulated ADC");
  EXPECT_EQ(tabs(strip), QStringList({"Signal Sources", "Simulated ADC"}));
  EXPECT_EQ(strip.OpenedPanel(), registers);
  // The renamed tab must stay the current one at its old index, not be added anew.
  EXPECT_EQ(strip.Tabs()->currentIndex(), 1);
}

} // namespace
