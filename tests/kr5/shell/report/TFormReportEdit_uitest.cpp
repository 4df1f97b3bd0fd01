#include "kr5/shell/report/TFormReportEdit.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// At the fixed size every tool bar command can be reached: its button shows
// whole inside the tool bar, or the tool bar's shown overflow button offers
// it.
TEST(TFormReportEdit, EveryToolBarCommandIsReachableAtTheFixedSize) {
  const kr::test::TempFolder folder;
  TFormReportEdit editor(nullptr, QString::fromStdString(folder.path() + "/ReportSender.ini"));
  editor.show();
  QApplication::processEvents();
  const QToolBar& bar = *editor.AdvToolBar;
  const auto* overflow = bar.findChild<QToolButton*>("qt_toolbar_ext_button");
  const QList<QAction*> offered =
      overflow && overflow->isVisible() && overflow->menu() ? overflow->menu()->actions() : QList<QAction*>();
  for (QAction* action : bar.actions()) {
    const QWidget* button = bar.widgetForAction(action);
    ASSERT_NE(button, nullptr);
    const bool shown = button->isVisible() && bar.rect().contains(button->geometry());
    EXPECT_TRUE(shown || offered.contains(action)) << button->accessibleName().toStdString();
  }
}

} // namespace
