#include "kr5/shell/report/TFormReportEdit.h"
#include "platform/ui/richtext/RichTextToolBar.h"
#include "tests/support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMenu>
#include <QTextEdit>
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

// Screen readers and scripts find the tools by these names, in this order.
TEST(TFormReportEdit, ToolBarCommandsKeepTheirNames) {
  const kr::test::TempFolder folder;
  TFormReportEdit editor(nullptr, QString::fromStdString(folder.path() + "/ReportSender.ini"));
  QStringList names;
  for (QAction* action : editor.AdvToolBar->actions())
    names << editor.AdvToolBar->widgetForAction(action)->accessibleName();
  EXPECT_EQ(names, (QStringList{"Font", "Font size", "Text colour", "Print", "Print set-up", "Undo", "Bold", "Italic",
                                "Underline", "Strike out", "Align left", "Centre", "Align right", "Bullets",
                                "Insert date and time"}));
  EXPECT_EQ(editor.AdvGlowButtonDate->defaultAction(), editor.ActionInsertDateTime);
  editor.ActionInsertDateTimeExecute();
  EXPECT_TRUE(editor.RichEdit->toPlainText().startsWith(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)))
      << editor.RichEdit->toPlainText().toStdString();
}

} // namespace
