/*
 * Builds register tabs from tag strings and control definitions and checks what they leave behind
 * in the TDUTInfo they share. The constructor adds an entry to the DUT's tab bar, decides whether
 * it shows and may claim FirstVisibleTab. CreateControls then stacks controls down the page,
 * advancing NextTop and raising the DUT's MaxWidth. Destroying a tab removes its page before the
 * context's Destroyed callback runs.
 */
#include "kr5/registers/TRegisterTab.h"

#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/registers/TRegisterControl.h"

#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(TRegisterTab, TagsDecideVisibility) {
  // Tags match without regard to case and one match is enough: "debug eeprom" shows with only the
  // EEPROM editor on, while "DEBUG registers" stays hidden with that same setting. An empty string
  // needs no editor, and "factory" stays hidden even with both.
  const struct {
    const char* tags;
    bool debugEditor;
    bool eepromEditor;
    bool visible;
  } cases[] = {
      {"", false, false, true},       {"Debug", true, false, true},        {"DEBUG registers", false, true, false},
      {"factory", true, true, false}, {"debug eeprom", false, true, true},
  };
  for (const auto& c : cases) {
    TDUTInfo dut;
    dut.FirstVisibleTab = -1;
    dut.TabSet = std::make_shared<QTabBar>();
    const TRegisterTab tab(0, 0, 0, 0, "Page", c.tags, &dut, {nullptr, nullptr, c.debugEditor, c.eepromEditor});
    EXPECT_EQ(tab.Visible, c.visible) << c.tags;
    EXPECT_EQ(dut.TabSet->isTabVisible(tab.TabItem), c.visible) << c.tags;
    EXPECT_EQ(dut.TabSet->tabText(tab.TabItem), "Page");
  }
}

TEST(TRegisterTab, ATabThatGoesSaysSoOnceAfterItsPage) {
  QWidget window;
  TDUTInfo dut;
  int told = 0;
  // Starts at -1 so that a 0 at the end can only come from the callback having counted the pages.
  int pagesLeft = -1;
  TRegisterTabContext context{&window};
  context.Destroyed = [&] {
    ++told;
    pagesLeft = static_cast<int>(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size());
  };
  {
    const TRegisterTab tab(0, 0, 0, 0, "Page", "", &dut, context);
    EXPECT_EQ(told, 0);
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(pagesLeft, 0);
}

TEST(TRegisterTab, FirstVisibleTabIsTheFirstShown) {
  TDUTInfo dut;
  dut.FirstVisibleTab = -1;
  const TRegisterTab hidden(0, 0, 0, 0, "A", "factory", &dut);
  const TRegisterTab shown(0, 0, 1, 0, "B", "", &dut);
  const TRegisterTab later(0, 0, 2, 0, "C", "", &dut);
  // The hidden tab at index 0 leaves the -1 in place, the tab at index 1 replaces it, and the one
  // at index 2 finds it taken.
  EXPECT_EQ(dut.FirstVisibleTab, 1);
  EXPECT_EQ(shown.Panel->objectName(), "AdvPanel_Tab1");
}

TEST(TRegisterTab, ControlsStackInOneColumnAndRaiseTheWidestWidth) {
  QWidget window;
  TDUTInfo dut;
  TRegisterTab empty(0, 0, 0, 0, "Empty", "", &dut, {&window});
  empty.CreateControls(0, 0, nullptr);
  EXPECT_EQ(empty.NextTop, 16);
  EXPECT_EQ(dut.MaxWidth, 0);

  TRegisterTab tab(0, 0, 1, 0, "Page", "", &dut, {&window});
  KrControlDefinition d[3]{};
  d[0].Type = KrButton;
  d[1].Type = KrSlider;
  d[1].Slider.Width = 300;
  d[2].Type = KrNumericEdit;
  d[2].NumericEdit.Type = KrInteger;
  tab.CreateControls(1, 3, d);
  ASSERT_EQ(tab.Controls.size(), 3u);
  EXPECT_EQ(dut.MaxWidth, 300);
  const QWidget* edit = tab.Controls[2]->Control;
  const QWidget* units = tab.Controls[2]->Units;
  // The edit starts 77 pixels below the slider's top: 45 + 16 + 16.
  EXPECT_EQ(edit->y(), tab.Controls[1]->Control->y() + 45 + 16 + 16);
  EXPECT_EQ(units->x(), 8 + edit->width() + 4);
  // The units label is centred on the edit's height, rounded down after one pixel is taken off.
  EXPECT_EQ(units->y(), edit->y() + (edit->height() - units->sizeHint().height() - 1) / 2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tab.Controls[static_cast<std::size_t>(i)]->ControlIndex, i);
    EXPECT_EQ(tab.Controls[static_cast<std::size_t>(i)]->Control->parentWidget(), tab.Panel);
  }
  EXPECT_EQ(tab.NextTop, edit->y() + edit->height() + 16);
}

} // namespace
