/*
 * Exercises the register window from both of its sides. User input is imitated through widget
 * signals and handlers and must end up in the bench's sent list; library changes come in through
 * the registered callback on a worker thread and must reach the widgets without being sent back.
 * Tests that need a second enumeration drop hardware, alter what the library answers and call
 * start() again.
 */
#include "kr5/registers/TFormRegisterInterface.h"

#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/RegisterSlider.h"
#include "kr5/registers/TFormBitEditor.h"
#include "tests/kr5/registers/RegisterBench.h"
#include "tests/support/RunUntil.h"

#include <QCheckBox>
#include <QSlider>
#include <QTimer>

#include <thread>

namespace {

class RegisterWindow : public RegisterBench {
protected:
  // Two tabs: a numeric edit 0..100 and a check box; a slider and an 8-bit
  // level-1 register.
  void openTwoTabs() {
    // Tests address controls by tab and control index: Level is (0, 0), Use PLL (0, 1), Gain (1,
    // 0) and the register at address 0x12 (1, 1).
    open({{"Clock", {numericEdit("Level", 0, 100, 10), checkBox("Use PLL", 0)}},
          {"Raw", {slider("Gain", 0, 100, 0), level1(0x12, 0)}}});
  }
  // A change the library reports from its worker thread.
  void reportFromWorker(KrWord tabIndex, KrWord controlIndex, KrControlDefinition definition) {
    const KrGuiChangeCallback callback = library.GuiChangeCallback();
    ASSERT_NE(callback, nullptr);
    // The join keeps definition alive for the whole callback. The change need not be applied when
    // this function returns, so callers wait for PendingGuiUpdates to fall to 0 before they look
    // at a widget.
    std::thread worker([&] { callback(0, 0, tabIndex, controlIndex, &definition); });
    worker.join();
  }
};

TEST_F(RegisterWindow, EveryDUTGetsItsOwnNamedTabSetInTheWindow) {
  std::vector<FakeBoard> boards;
  for (int b = 0; b < 4; ++b)
    boards.push_back(adcBoard("Board" + std::to_string(b)));
  // Board 3 gets a second DUT as a copy of its first; push_back may take an element of its own
  // vector even when it reallocates. Using the last board with two DUTs makes both numbers in the
  // name count, as in AdvOfficeTabSet_3_1.
  boards[3].DUTs.push_back(boards[3].DUTs.front());
  boards[3].DUTs[1].Name = "Second";
  open(boards, {{"One", {checkBox("A", 0)}}, {"Two", {checkBox("B", 0)}}});
  for (int d = 0; d < 2; ++d) {
    const TDUTInfo& info = dut(3, static_cast<std::size_t>(d));
    ASSERT_TRUE(info.TabSet);
    EXPECT_EQ(info.TabSet->objectName(), QString("AdvOfficeTabSet_3_%1").arg(d));
    EXPECT_EQ(info.TabSet->parent(), window->AdvPanel);
    EXPECT_EQ(info.RegisterTabs.size(), 2u);
  }
}

TEST_F(RegisterWindow, AControlEnumerationFailureReleasesEveryTabOfTheDUT) {
  open({{"One", {checkBox("A", 0)}}, {"Two", {checkBox("B", 0)}}, {"Three", {checkBox("C", 0)}}});
  ASSERT_EQ(dut().RegisterTabs.size(), 3u);
  // The first enumeration succeeded. The hardware is dropped so that start() enumerates again, now
  // with the failing library function.
  hardware.reset();
  library.On<&KrBoardApi::KrBoardRegisterControlEnum>(
      [this](KrHandle, KrHandle, KrWord tab, KrWord* count, KrControlDefinition** definitions) -> KrBool {
        *count = static_cast<KrWord>(tabs[tab].Controls.size());
        *definitions = tabs[tab].Controls.data();
        // Tab 2 gets a valid count and list as well, so the return value alone marks the failure.
        // Tabs 0 and 1 have succeeded by then and must be released too.
        return tab == 2 ? 0 : 1;
      });
  start();
  EXPECT_TRUE(dut().RegisterTabs.empty());
  EXPECT_FALSE(dut().TabSet);
  // Nothing of the DUT is left in the window: no tab set, no page.
  EXPECT_TRUE(window->AdvPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
  EXPECT_TRUE(hardwareLines().contains("KrBoardRegisterControlEnum failed on Board 0, Device 0, Tab 2"));
}

TEST_F(RegisterWindow, WithAnADCAndADACSelectedOnlyTheDACsTabsShow) {
  FakeBoard board = adcBoard();
  FakeDUT dac;
  dac.Name = "DAC";
  dac.ADC = false;
  dac.DacConfigs = {{"Out"}};
  board.DUTs.push_back(dac);
  open({board}, {{"One", {checkBox("A", 0)}}, {"Two", {checkBox("B", 0)}}});
  // Both DUTs of the one board are selected at once, the ADC as DUT 0 and the DAC as DUT 1; this
  // is the state in which the window has to choose.
  ASSERT_EQ(hardware->SelectedDACDUT, &dut(0, 1));
  ASSERT_EQ(hardware->SelectedADCDUT, &dut(0, 0));
  // isVisibleTo() asks whether the widget would show if the window did, so the answer does not
  // depend on the window being on screen.
  EXPECT_TRUE(dut(0, 1).TabSet->isVisibleTo(window.get()));
  EXPECT_TRUE(tab(0, &dut(0, 1)).Panel->isVisibleTo(window.get()));
  EXPECT_FALSE(dut(0, 0).TabSet->isVisibleTo(window.get()));
  for (const auto& page : dut(0, 0).RegisterTabs)
    EXPECT_FALSE(dynamic_cast<TRegisterTab&>(*page).Panel->isVisibleTo(window.get()));
}

// A logged error also ends a running capture, so an ordinary selection must
// not raise one.
TEST_F(RegisterWindow, ADUTWithoutRegisterTabsIsRefreshedWithoutAnError) {
  // A DUT with no tabs has an empty RegisterTabs list, which Refresh() must accept as a normal
  // state.
  open({});
  window->Refresh();
  EXPECT_TRUE(dut().RegisterTabs.empty());
  EXPECT_FALSE(log.text().contains("RegisterTabs == NULL"));
}

TEST_F(RegisterWindow, AnEditOutOfRangeIsSetToItsBoundAndNotSent) {
  openTwoTabs();
  TRegisterControl& level = control(0, 0);
  auto& edit = *static_cast<NumberEdit*>(level.Control);
  const struct {
    const char* typed;
    const char* message; // none: sent
    double shown;
  } cases[] = {
      {"150", "Level is out of range high (max = 100.00)", 100},
      {"-5", "Level is out of range low (min = 0.00)", 0},
      {"42", nullptr, 42},
  };
  for (const auto& c : cases) {
    ui.boxes.clear();
    sent.clear();
    edit.setText(c.typed);
    // Setting the text does not leave the field, so the signal that starts the range check is
    // emitted here.
    emit edit.exited();
    // The fallback of -1 stands for no number and matches none of the expected values.
    EXPECT_EQ(edit.number().value_or(-1), c.shown) << c.typed;
    if (c.message) {
      ASSERT_EQ(ui.boxes.size(), 1u) << c.typed;
      EXPECT_EQ(ui.boxes[0].text, c.message);
      EXPECT_TRUE(sent.empty()) << c.typed;
    } else {
      EXPECT_TRUE(ui.boxes.empty());
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].Tab, 0u);
      EXPECT_EQ(sent[0].Control, 0u);
      // The braces copy the field first: EXPECT_EQ binds references, which cannot refer to a field
      // of a packed record.
      EXPECT_EQ(double{sent[0].Definition.NumericEdit.Value}, 42.0);
    }
  }
}

TEST_F(RegisterWindow, SliderMovesAreSentOnceWhenTheTimerRunsOut) {
  openTwoTabs();
  QSlider& track = *static_cast<RegisterSlider*>(control(1, 0).Control)->Track;
  for (int value : {10, 20, 30}) {
    track.setValue(value);
    // Each move starts the pause again.
    EXPECT_TRUE(window->TimerSlider->isActive());
    EXPECT_EQ(window->TimerSlider->interval(), 250);
  }
  EXPECT_TRUE(sent.empty());
  // Called directly, so the test need not wait 250 ms. The moves to 10 and 20 are never sent; only
  // the last position, 30, goes out.
  window->TimerSliderTimer(); // what the timer runs when the pause is over
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Tab, 1u);
  EXPECT_EQ(sent[0].Control, 0u);
  EXPECT_EQ(KrWord{sent[0].Definition.Slider.Value}, 30u);
  // The timer was still running when the handler was called by hand, so it was the handler that
  // stopped it.
  EXPECT_FALSE(window->TimerSlider->isActive());
}

TEST_F(RegisterWindow, ALevel1RegisterIsWrittenAndReadThroughItsBitEditor) {
  openTwoTabs();
  TFormBitEditor& editor = *control(1, 1).BitEditor();
  // Setting the value sends nothing by itself: the two entries in sent come from the Write and
  // Read buttons.
  editor.SetValue(0x5A);
  editor.AdvGlowButtonWriteClick();
  editor.AdvGlowButtonReadClick();
  ASSERT_EQ(sent.size(), 2u);
  for (const SentChange& change : sent) {
    EXPECT_EQ(change.Tab, 1u);
    EXPECT_EQ(change.Control, 1u);
    // The read request also carries the 0x5A still held by the editor.
    EXPECT_EQ(KrWord{change.Definition.Level1Register.Value}, 0x5Au);
    EXPECT_EQ(KrWord{change.Definition.Level1Register.Address}, 0x12u);
  }
  EXPECT_EQ(KrRegisterAction{sent[0].Definition.Level1Register.Action}, KR_REGISTER_ACTION_WRITE);
  EXPECT_EQ(KrRegisterAction{sent[1].Definition.Level1Register.Action}, KR_REGISTER_ACTION_READ);
}

TEST_F(RegisterWindow, LibraryChangesAreAppliedInOrderMaskedAndNotEchoed) {
  openTwoTabs();
  // Two changes to one control, whose final state shows the order: unchecked with the hint
  // "second" only if off was applied last.
  KrControlDefinition on = checkBox("Use PLL", 1);
  on.CheckBox.Hint = const_cast<char*>(keep("first"));
  KrControlDefinition off = checkBox("Use PLL", 0);
  off.CheckBox.Hint = const_cast<char*>(keep("second"));
  reportFromWorker(0, 1, on);
  reportFromWorker(0, 1, off);
  // The register has 8 bits, so of 0x1A5 the editor keeps 0x1A5 & 0xFF = 0xA5.
  reportFromWorker(1, 1, level1(0x12, 0x1A5));
  ASSERT_TRUE(kr::test::runUntil([&] { return window->PendingGuiUpdates->load() == 0; }));
  const auto& box = *static_cast<QCheckBox*>(control(0, 1).Control);
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(box.toolTip(), "second");
  EXPECT_EQ(control(1, 1).BitEditor()->Value(), 0xA5);
  // Changing a widget from code can raise the same signals as a user's change, so an echo would
  // show up here.
  EXPECT_TRUE(sent.empty());
}

TEST_F(RegisterWindow, AnUpdateOfAnotherKindIsSkippedAndLogged) {
  openTwoTabs();
  reportFromWorker(0, 1, slider("Use PLL", 0, 1, 1));
  // A skipped update must be counted down like an applied one, or this wait would fail.
  ASSERT_TRUE(kr::test::runUntil([&] { return window->PendingGuiUpdates->load() == 0; }));
  EXPECT_FALSE(static_cast<QCheckBox*>(control(0, 1).Control)->isChecked());
  EXPECT_TRUE(log.text().contains("update of kind"));
}

// A control given its own definition again keeps its texts: the copy's
// texts point into the control's own storage.
TEST_F(RegisterWindow, AControlUpdatedWithItsOwnDefinitionKeepsItsTexts) {
  openTwoTabs();
  TRegisterControl& box = control(0, 1);
  // Source and target are one record, so its texts must be read before their storage is replaced.
  // The second call repeats this with the pointers that the first one left behind.
  box.UpdateControl(&box.ControlDefinition, nullptr, true);
  box.UpdateControl(&box.ControlDefinition, nullptr, true);
  EXPECT_STREQ(KrString{box.ControlDefinition.CheckBox.Caption}, "Use PLL");
  EXPECT_EQ(static_cast<QCheckBox*>(box.Control)->text(), "Use PLL");
}

TEST_F(RegisterWindow, TheRegisterTitleCaptionsTheRegistersPanel) {
  std::vector<QString> captions;
  host.RegistersCaption = "Registers";
  // Set before open(), so that the caption of the first start is recorded too.
  host.SetRegistersCaption = [&](const QString& caption) { captions.push_back(caption); };
  registerTitle = "Simulated ADC";
  open({{"One", {checkBox("A", 0)}}});
  // With no title from the library, the second start has to fall back on the host's own
  // RegistersCaption.
  registerTitle.clear();
  hardware.reset();
  start();
  // Comparing the whole list also proves that each start set the caption once.
  EXPECT_EQ(captions, (std::vector<QString>{"Simulated ADC", "Registers"}));
}

} // namespace
