/*
 * Drives the logging configuration window against a real logging layer in a temporary folder.
 * Changes made to the window's boxes, rows and buttons travel to the layer, which sets each
 * logger's Tag, stores the switches in its ini file and calls back for the user box. Tests
 * therefore compare three places: the widgets, the loggers and the ini file on disk. The window
 * works on the layer it was given, so the layer has to be built first and destroyed last.
 */
#include "kr5/shell/TFormLogging.h"
#include "kr5/core/DumpNumericData.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "tests/support/ManualClock.h"
#include "tests/support/RecordingUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using kr::test::ManualClock;

class LoggingWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // This switch is global, so it is reset before and after each test to keep one test from
    // affecting the next.
    DumpNumericData = false;
    // The two callbacks record what the layer reports: the user box's new state and the number of
    // errors logged.
    layer = std::make_unique<TFormCodeSite>(
        dir.path() + QStringLiteral("/LogFiles/"), QStringLiteral("DLL Logging"),
        QStringLiteral("Check to enable DLL logging"), [this](bool on) { userCalls.push_back(on); },
        [this] { ++errorsLogged; });
    // The colour has red in its lowest byte: 0xFF84E0 is red 224, green 132 and blue 255, the
    // values the colour label is compared with below.
    data = layer->GetCodeSiteObject("TData", "Data Module", false, 0xFF84E0);
    window = std::make_unique<TFormLogging>(*layer);
  }
  // The window refers to the layer, and the logger goes back to the layer that issued it, so both
  // are dealt with before the layer goes.
  void TearDown() override {
    window.reset();
    layer->ReleaseCodeSiteObject(data);
    layer.reset();
    DumpNumericData = false;
  }

  // Reads the file afresh on each call, so a match proves that the change was stored at once and
  // not at shutdown.
  QByteArray ini() const {
    QFile file(layer->ConfigFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTreeWidgetItem* group() const { return window->AdvOutlookList->topLevelItem(0); }
  // Looks a row up by its shown name, since positions may shift as loggers are added. Returns null
  // if no row has that name.
  QTreeWidgetItem* row(const QString& displayName) const {
    for (int i = 0; i < group()->childCount(); ++i)
      if (group()->child(i)->text(1) == displayName)
        return group()->child(i);
    return nullptr;
  }

  ManualClock clock{ManualClock::localTime(2026, 12, 7, 9, 30)};
  kr::test::RecordingUiServices ui;
  QTemporaryDir dir;
  std::unique_ptr<TFormCodeSite> layer;
  TMyCodeSiteObject* data = nullptr;
  std::unique_ptr<TFormLogging> window;
  int errorsLogged = 0;
  std::vector<bool> userCalls;
};

TEST_F(LoggingWindowTest, FirstStartShowsTheDefaults) {
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Logging Configuration"));
  EXPECT_TRUE(window->HTMLCheckBoxLogErrors->isChecked());
  EXPECT_TRUE(window->HTMLCheckBoxUser->isChecked());
  EXPECT_EQ(window->HTMLCheckBoxUser->text(), QStringLiteral("DLL Logging"));
  EXPECT_EQ(window->HTMLCheckBoxUser->toolTip(), QStringLiteral("Check to enable DLL logging"));
  EXPECT_FALSE(window->HTMLCheckBoxDumpNumericData->isChecked());
  EXPECT_EQ(window->LabelLogFileName->text(), QStringLiteral("LogFile_2026_12_07.csl"));
  EXPECT_EQ(window->LabelLogFileFolder->text(), dir.path() + QStringLiteral("/LogFiles/"));
  EXPECT_EQ(group()->text(1), QStringLiteral("Main"));
  // One row is the logger made in SetUp, the other belongs to the layer itself.
  ASSERT_EQ(group()->childCount(), 2);
  EXPECT_EQ(group()->child(0)->text(1), QStringLiteral("Data Module"));
  EXPECT_EQ(group()->child(1)->text(1), QStringLiteral("Logging Module"));
  for (int i = 0; i < group()->childCount(); ++i) {
    EXPECT_EQ(group()->child(i)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(group()->child(i)->text(0), QStringLiteral("0"));
  }
  EXPECT_EQ(window->AdvOutlookList->headerItem()->text(1), QStringLiteral("Moldule to be Logged"));
}

// The rows' check boxes sit under the group, indented: the column must take
// them whole, or the user cannot see or switch a module.
TEST_F(LoggingWindowTest, EveryRowsCheckBoxFitsTheSelectColumn) {
  window->show();
  const QTreeWidget& list = *window->AdvOutlookList;
  // The least usable width is one level of indentation, the style's check box and the digit beside
  // it.
  const int needed = list.indentation() + list.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list) +
                     list.fontMetrics().horizontalAdvance(QStringLiteral("0"));
  EXPECT_GE(list.columnWidth(0), needed);
  // Selecting all changes the text of the rows, so the width is checked again afterwards.
  window->ButtonSelectAllClick();
  EXPECT_GE(list.columnWidth(0), needed);
}

TEST_F(LoggingWindowTest, UserBoxIsHiddenWithoutACallback) {
  window.reset();
  layer->ReleaseCodeSiteObject(data);
  layer = std::make_unique<TFormCodeSite>(dir.path() + QStringLiteral("/Other/"), QStringLiteral("Box"),
                                          QStringLiteral("Hint"), nullptr, nullptr);
  // The new layer did not issue the old logger, so the pointer is cleared to keep TearDown from
  // returning it a second time.
  data = nullptr;
  window = std::make_unique<TFormLogging>(*layer);
  EXPECT_TRUE(window->HTMLCheckBoxUser->isHidden());
  EXPECT_FALSE(window->HTMLCheckBoxUser->isEnabled());
}

TEST_F(LoggingWindowTest, CheckingARowSwitchesTheModuleAndStoresIt) {
  // Setting the state from code emits the same item change as a click, so the window's handler
  // runs here too.
  row("Data Module")->setCheckState(0, Qt::Checked);
  EXPECT_EQ(data->Tag(), 1);
  EXPECT_EQ(row("Data Module")->text(0), QStringLiteral("1"));
  EXPECT_TRUE(ini().contains("TData=1\r\n"));
  EXPECT_EQ(window->LabelCategoryColor->palette().color(QPalette::Window), QColor(224, 132, 255));

  row("Data Module")->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(data->Tag(), 0);
  EXPECT_TRUE(ini().contains("TData=0\r\n"));
}

TEST_F(LoggingWindowTest, ARowStaysWithItsModuleWhenALoggerIsCreatedMeanwhile) {
  // This logger is created after the window has listed its rows. If a row were matched to its
  // module by position, the tick below could reach the wrong logger.
  TMyCodeSiteObject* adc = layer->GetCodeSiteObject("TFormADCPanel", "ADC Panel Module", false, 0xA6AC33);
  row("Data Module")->setCheckState(0, Qt::Checked);
  EXPECT_EQ(data->Tag(), 1);
  EXPECT_EQ(adc->Tag(), 0);
  EXPECT_TRUE(ini().contains("TData=1\r\n"));
  EXPECT_TRUE(ini().contains("TFormADCPanel=0\r\n"));
  layer->ReleaseCodeSiteObject(adc);
}

TEST_F(LoggingWindowTest, SelectAllAndSelectNoneButtons) {
  // Box and layer are switched off separately, because setChecked does not emit clicked and the
  // box alone might not reach the layer.
  window->HTMLCheckBoxLogErrors->setChecked(false);
  layer->SetAlwaysLogErrors(false);
  QTest::mouseClick(window->AdvGlowButtonSelectAll, Qt::LeftButton);
  // The user box was ticked already, yet the callback is still called once with true.
  EXPECT_EQ(userCalls, std::vector<bool>{true});
  EXPECT_TRUE(window->HTMLCheckBoxLogErrors->isChecked());
  EXPECT_TRUE(layer->AlwaysLogErrors());
  EXPECT_EQ(row("Data Module")->checkState(0), Qt::Checked);
  EXPECT_EQ(data->Tag(), 1);

  window->HTMLCheckBoxDumpNumericData->click();
  EXPECT_TRUE(DumpNumericData);
  QTest::mouseClick(window->AdvGlowButtonSelectNone, Qt::LeftButton);
  EXPECT_FALSE(DumpNumericData);
  EXPECT_FALSE(window->HTMLCheckBoxDumpNumericData->isChecked());
  // Selecting none clears the rows and the numeric dump but leaves the user box ticked, so the
  // callback list stays at its single entry.
  EXPECT_TRUE(window->HTMLCheckBoxUser->isChecked());
  EXPECT_EQ(row("Data Module")->checkState(0), Qt::Unchecked);
  EXPECT_EQ(data->Tag(), 0);
  EXPECT_EQ(userCalls, std::vector<bool>{true});
}

TEST_F(LoggingWindowTest, CheckBoxesStoreTheirSwitches) {
  window->HTMLCheckBoxLogErrors->click();
  EXPECT_FALSE(layer->AlwaysLogErrors());
  EXPECT_TRUE(ini().contains("Error Logging=0\r\n"));
  window->HTMLCheckBoxUser->click();
  EXPECT_EQ(userCalls, std::vector<bool>{false});
  EXPECT_TRUE(ini().contains("UserCheckBox=0\r\n"));
}

TEST_F(LoggingWindowTest, SelectingTheGroupRowLogsAnErrorAndChangesNothing) {
  window->AdvOutlookList->setCurrentItem(row("Data Module"));
  EXPECT_EQ(window->LabelCategoryColor->palette().color(QPalette::Window), QColor(224, 132, 255));
  // The group row stands for no module: selecting it logs an error, and the label keeps the colour
  // of the row chosen before.
  window->AdvOutlookList->setCurrentItem(group());
  EXPECT_EQ(errorsLogged, 1);
  EXPECT_EQ(window->LabelCategoryColor->palette().color(QPalette::Window), QColor(224, 132, 255));
  // A change of the group row reaches the check handler, which ignores it.
  group()->setText(0, QStringLiteral("1"));
  EXPECT_EQ(data->Tag(), 0);
  EXPECT_FALSE(ini().contains("=1\r\n"));
}

TEST_F(LoggingWindowTest, ViewLogFileAndOk) {
  // Presets the file that the recorder returns as the user's choice; the window should then open
  // just that document.
  ui.pick = layer->LogFileName();
  QTest::mouseClick(window->AdvGlowButtonViewLogFile, Qt::LeftButton);
  EXPECT_EQ(ui.documents, QStringList{layer->LogFileName()});
  window->show();
  QTest::mouseClick(window->AdvGlowButtonDone, Qt::LeftButton);
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_FALSE(window->isVisible());
}

TEST_F(LoggingWindowTest, LayerShowsTheWindowModally) {
  QString title;
  // ShowModal does not return until the window closes, so the check is queued beforehand and runs
  // inside the window's own event loop.
  QTimer::singleShot(0, [&] {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(modal, nullptr);
    title = modal->windowTitle();
    // This click ends the modal loop; without it the test would hang.
    modal->findChild<QPushButton*>(QStringLiteral("AdvGlowButtonDone"))->click();
  });
  EXPECT_EQ(layer->ShowModal(), QDialog::Accepted);
  EXPECT_EQ(title, QStringLiteral("Logging Configuration"));
}

} // namespace
