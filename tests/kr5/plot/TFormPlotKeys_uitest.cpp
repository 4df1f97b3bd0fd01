/*
 * Sends keys to a plot window and checks which commands they run and whether the window reports
 * them as consumed. Most cases call the key handler directly through press and look at the plot
 * type, the active channel, the readout box or the recorded pointer and boxes. The last case sends
 * real key events to the focused canvas instead, so that menu shortcuts and the key handler both
 * take part.
 */
#include "kr5/channelmodel/PlotTypeTable.h"
#include "kr5/plot/TFormPlot.h"

#include "kr5/channels/TFormPlotChannelsPanel.h"
#include "kr5/core/AnnotationInfo.h"
#include "kr5/plot/tools/PlotReadoutTool.h"
#include "tests/kr5/channels/PlotFixture.h"
#include "tests/support/RunUntil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The handler sets the key to 0 when it has used it. It works on this function's own copy, so the
// result is 0 for a consumed key and the key's code for one passed on.
int press(TFormPlot& plot, int key, Qt::KeyboardModifiers shift = Qt::NoModifier) {
  plot.PlotKeyDown(plot.Plot, key, shift);
  return key;
}

TEST(TFormPlotKeys, ArrowsStepThePointerByOneFiveOrTwentyFive) {
  PlotFixture f;
  struct Case {
    int key;
    Qt::KeyboardModifiers shift;
    QPoint to;
  };
  // A plain arrow moves by 1, Shift by 5 and Alt by 25. With both held Shift wins, so Down ends at
  // 105 and not at 125. Y grows downwards, hence 95 for Up.
  const Case cases[] = {{Qt::Key_Left, Qt::NoModifier, {99, 100}},
                        {Qt::Key_Up, Qt::ShiftModifier, {100, 95}},
                        {Qt::Key_Right, Qt::AltModifier, {125, 100}},
                        {Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier, {100, 105}}};
  for (const Case& c : cases) {
    // Each press moves the recorded pointer, so every round puts it back to the same start.
    f.ui.pointer = {100, 100};
    EXPECT_EQ(press(*f.plot, c.key, c.shift), 0) << "consumed";
    EXPECT_EQ(f.ui.pointer, c.to);
  }
}

TEST(TFormPlotKeys, StatsDumpOnlyInFFTModes) {
  PlotFixture f;
  EXPECT_NE(press(*f.plot, Qt::Key_W, Qt::ControlModifier), 0) << "not consumed";
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "FFT stats can only be dumped when you are displaying an FFT plot.");
  const QString log = f.environment.ExportPath + "FFTLog.txt";
  EXPECT_FALSE(QFile::exists(log));
  // The dump needs an FFT on show, so the mode is switched and a block sent before the key is
  // pressed again.
  f.plot->ExecuteModeAction(kFFTPlot);
  f.plot->Connect(1);
  f.link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
  press(*f.plot, Qt::Key_W, Qt::ControlModifier);
  // The count still includes the box from the refused press; the second press adds none.
  EXPECT_EQ(f.ui.boxes.size(), 1u);
  // Written by the plot's file writer, off the user-interface thread.
  EXPECT_TRUE(kr::test::runUntil([&log] { return QFile::exists(log); }));
}

TEST(TFormPlotKeys, CtrlLettersSwitchModesAndReadouts) {
  PlotFixture f;
  f.plot->Connect(1);
  f.link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
  EXPECT_EQ(press(*f.plot, Qt::Key_F, Qt::ControlModifier), 0);
  EXPECT_EQ(f.plot->PlotType, 2);
  EXPECT_EQ(press(*f.plot, Qt::Key_M, Qt::ControlModifier), 0) << "consumed though nothing happens outside mode 3";
  EXPECT_EQ(press(*f.plot, Qt::Key_H, Qt::ControlModifier), 0);
  EXPECT_EQ(f.plot->PlotType, 3);
  EXPECT_EQ(press(*f.plot, Qt::Key_R, Qt::ControlModifier), 0);
  EXPECT_TRUE(f.plot->Action("ActionPlotReadouts")->isChecked());
  // The reference is kept across the next mode change, so the later checks also show that the same
  // annotation takes the new text.
  const kr::PlotAnnotation& box = *f.plot->ReadoutBox().FixedReadoutAnnotation->Annotation;
  EXPECT_TRUE(box.Visible());
  // Lines are parted by carriage returns, so a readout line lost or added changes this sum of 31.
  EXPECT_EQ(box.Text().count(QLatin1Char('\r')), 4 + 1 + 2 + 24);
  EXPECT_EQ(press(*f.plot, Qt::Key_T, Qt::ControlModifier), 0);
  EXPECT_TRUE(box.Text().startsWith(" Minimum Code:"));
  press(*f.plot, Qt::Key_R, Qt::ControlModifier);
  EXPECT_FALSE(box.Visible());
}

TEST(TFormPlotKeys, ModeKeysKeepToTheModesTheDataTypeAllows) {
  // The window starts in type 3 with a data type that does not allow the modes of these two keys,
  // so both presses must leave the type alone.
  PlotFixture f(3, 1);
  press(*f.plot, Qt::Key_F, Qt::ControlModifier);
  press(*f.plot, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(f.plot->PlotType, 3);
}

TEST(TFormPlotKeys, DigitsPickChannelsAndReloadsWithinTheChannelCount) {
  PlotFixture f;
  EXPECT_NE(press(*f.plot, Qt::Key_3), 0) << "not consumed";
  EXPECT_TRUE(f.channel(3).Active);
  // There is no channel 5, so the press changes nothing and channel 3 stays active.
  EXPECT_NE(press(*f.plot, Qt::Key_5), 0);
  EXPECT_TRUE(f.channel(3).Active);
  const bool autoHide = f.plot->PlotContext.AutoHideCheckBox->isChecked();
  press(*f.plot, Qt::Key_0);
  EXPECT_NE(f.plot->PlotContext.AutoHideCheckBox->isChecked(), autoHide);
  // A reload key past the last channel is passed over without even a message box.
  EXPECT_NE(press(*f.plot, Qt::Key_5, Qt::ControlModifier), 0);
  EXPECT_TRUE(f.ui.boxes.empty());
}

// The popup menu names the readout keys, and one press of a key, sent as
// the user's would be, switches its readout once.
TEST(TFormPlotKeys, ReadoutKeysShowInThePopupMenuAndSwitchOncePerPress) {
  PlotFixture f;
  f.plot->resize(900, 600);
  f.plot->show();
  f.plot->activateWindow();
  // Qt runs a window's shortcuts while that window is active, so key clicks sent earlier could
  // miss them.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.plot.get()));
  f.plot->Connect(1);
  f.link.Send(SineCodes(4096, 401, 2000.0, 2048.0));
  f.plot->Plot->setFocus();
  QApplication::processEvents();
  // The plot hands its focus to the canvas inside it, which takes the keys.
  QWidget* const focused = QApplication::focusWidget();
  ASSERT_TRUE(focused && f.plot->Plot->isAncestorOf(focused));
  struct Case {
    const char* caption;
    Qt::Key key;
    const char* keyText;
    QAction* action;
  };
  const Case cases[] = {{"Plot Readouts", Qt::Key_R, "Ctrl+R", f.plot->Action("ActionPlotReadouts")},
                        {"Cursor Readout", Qt::Key_C, "Ctrl+C", f.plot->Action("ActionCursorReadout")}};
  for (const Case& c : cases) {
    const QList<QAction*> entries = f.plot->Menu("AdvPopupMenuPlot")->actions();
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&c](const QAction* a) { return a->text() == QLatin1String(c.caption); });
    ASSERT_NE(entry, entries.end()) << c.caption;
    EXPECT_EQ((*entry)->shortcut(), QKeySequence(QLatin1String(c.keyText))) << c.caption;
    ASSERT_TRUE(c.action->isEnabled()) << c.caption;
    const bool before = c.action->isChecked();
    // If shortcut and key handler both acted on one press, the readout would switch twice and end
    // as it began; this is what the check after it catches.
    QTest::keyClick(focused, c.key, Qt::ControlModifier);
    EXPECT_NE(c.action->isChecked(), before) << c.caption;
    // The second press proves the way back and leaves the readout as the round found it.
    QTest::keyClick(focused, c.key, Qt::ControlModifier);
    EXPECT_EQ(c.action->isChecked(), before) << c.caption;
  }
}

} // namespace
