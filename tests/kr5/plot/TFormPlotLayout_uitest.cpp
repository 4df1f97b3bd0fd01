/*
 * Shows plot windows at set sizes and checks that the tool bar, the tool tabs and the popup menus
 * present their entries whole, in place and in order. LaidOutPlot sizes, shows and feeds a window,
 * and the layout cases then take it through the plot types. After each change the event loop runs
 * before anything is measured, because Qt does layout work through posted events. The menu case
 * turns each menu into groups of captions and compares them with fixed lists.
 */
#include "kr5/plot/TFormPlot.h"

#include "tests/kr5/channels/PlotFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The room a plot window has in the main window at the first-start size
// (840 x 624) and at a larger one.
const QSize kFirstStart(790, 540);
const QSize kLarger(1200, 800);

struct LaidOutPlot : PlotFixture {
  explicit LaidOutPlot(QSize size) {
    plot->resize(size);
    plot->show();
    plot->Connect(1);
    link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
    // Without this pass the cases could measure a layout that is still waiting to be applied.
    QApplication::processEvents();
  }
  // The name is the one Qt gives to a tool bar's extension button, which appears when the actions
  // do not fit. The button can exist while hidden, so its visibility decides.
  bool overflows() const {
    const auto* more = plot->ToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    return more && more->isVisible();
  }
};

TEST(TFormPlotLayout, EveryToolBarCommandHasItsButtonWithoutAnOverflowMenu) {
  for (const QSize size : {kFirstStart, kLarger}) {
    LaidOutPlot f(size);
    // INL and DNL take their buttons too where a plot offers them.
    f.plot->Action("ActionINL")->setVisible(true);
    f.plot->Action("ActionDNL")->setVisible(true);
    for (const int plotType : {1, 2, 6, 3}) {
      f.plot->ExecuteModeAction(plotType);
      QApplication::processEvents();
      EXPECT_FALSE(f.overflows()) << size.width() << " wide, type " << plotType;
      for (QAction* action : f.plot->ToolBar->actions()) {
        // Separators and hidden actions have no button to look for, so they are left out.
        if (action->isSeparator() || !action->isVisible())
          continue;
        const QWidget* button = f.plot->ToolBar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << action->objectName().toStdString();
        EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString() << " at " << size.width();
        // A button without its caption says what it does.
        EXPECT_FALSE(action->text().isEmpty());
        EXPECT_FALSE(action->toolTip().isEmpty());
      }
    }
  }
}

TEST(TFormPlotLayout, APlotTypeChangeMovesNeitherTheToolTabsNorThePlot) {
  LaidOutPlot f(kFirstStart);
  // Both rectangles are taken once, before the first change, so small shifts that add up over
  // several types would show as well.
  const QRect tabs = f.plot->AdvToolPanelTabControls->geometry();
  const QRect surface = f.plot->Plot->geometry();
  for (const int plotType : {2, 6, 3, 1}) {
    f.plot->ExecuteModeAction(plotType);
    QApplication::processEvents();
    EXPECT_EQ(f.plot->AdvToolPanelTabControls->geometry(), tabs) << plotType;
    EXPECT_EQ(f.plot->Plot->geometry(), surface) << plotType;
  }
}

// Every readout form shows whole in the tool tabs at the first-start size:
// no caption, value or unit runs past the tab's edge.
TEST(TFormPlotLayout, EachPlotTypesReadoutsShowWholeInTheToolTabs) {
  LaidOutPlot f(kFirstStart);
  auto* box = f.plot->AdvToolPanelTabControls->findChild<QScrollArea*>(QStringLiteral("ScrollBox"));
  ASSERT_NE(box, nullptr);
  for (const int plotType : {1, 2, 6, 3}) {
    f.plot->ExecuteModeAction(plotType);
    // The readouts' page is brought to the front in every round. Labels on a page behind another
    // are not visible, and the loop below would skip them and check nothing.
    f.plot->AdvToolPanelTabControls->setCurrentIndex(f.plot->AdvToolPanelTabControls->indexOf(box->parentWidget()));
    QApplication::processEvents();
    // A maximum of 0 means that there is nothing to scroll to, so the form is no wider than its
    // view.
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << plotType;
    for (const QLabel* label : box->widget()->findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty())
        continue;
      // This is the label's right edge in the view's coordinates: a label 60 wide that starts at
      // 100 ends at 160.
      const int right = label->mapTo(box->viewport(), QPoint(label->width(), 0)).x();
      EXPECT_LE(right, box->viewport()->width()) << plotType << " " << label->text().toStdString();
      // A label can stay inside the edge and still be squeezed until its text is cut, so its width
      // is checked too.
      EXPECT_GE(label->width(), label->minimumSizeHint().width()) << plotType << " " << label->text().toStdString();
    }
  }
}

// The popup's groups, parted by separators, each as its captions in order.
std::vector<std::vector<QString>> groups(const QMenu& menu) {
  // The list starts with one empty group for the entries before the first separator. Each
  // separator opens another, so a doubled or trailing one leaves an empty group and fails the
  // comparison. Hidden entries are dropped, but separators around them still count.
  std::vector<std::vector<QString>> result(1);
  for (const QAction* action : menu.actions()) {
    if (action->isSeparator())
      result.emplace_back();
    else if (action->isVisible())
      result.back().push_back(action->text());
  }
  return result;
}

TEST(TFormPlotLayout, ThePopupOrdersAndGroupsItsEntriesAsThePlotWindowDoes) {
  LaidOutPlot f(kFirstStart);
  const std::vector<std::vector<QString>> expected{
      {"Reset Zoom", "Zoom Y Full Scale"},
      {"Add Annotation...", "FFT Exclusion Areas", "FFT Channel Areas", "Print...", "Copy To Clipboard (EMF)",
       "Save Image"},
      {"Plot Readouts", "Cursor Readout"},
      {"Load Plot...", "Save Plot...", "Reload ASCII Data File"},
      {"Close Plot"},
  };
  EXPECT_EQ(groups(*f.plot->Menu("AdvPopupMenuPlot")), expected);
  // A single group, so this menu must have no separators.
  const std::vector<std::vector<QString>> images{
      {"Save as BMP...", "Save as JPG...", "Save as PNG...", "Save as EMF..."}};
  EXPECT_EQ(groups(*f.plot->Menu("PopupMenuSaveImage")), images);
  EXPECT_EQ(f.plot->Action("ActionPrintPlot")->toolTip(), QStringLiteral("Print the plot"));
}

} // namespace
