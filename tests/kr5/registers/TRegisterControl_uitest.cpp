/*
 * Builds controls on a bare tab, without board or library, and checks the widget, its place, the
 * value read back and the handler calls. A definition goes in through CreateControls or
 * UpdateControl and comes back through GetUpdatedControlDefinition, which takes in what the widget
 * now holds. One counter shared by all handlers tells a user's action from an update made by code.
 */
#include "kr5/registers/TRegisterControl.h"

#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/RegisterSlider.h"
#include "kr5/registers/RegisterSpinEdit.h"
#include "kr5/registers/TFormBitEditor.h"
#include "kr5/registers/TRegisterControlHandlers.h"
#include "kr5/registers/TRegisterTab.h"
#include "kr5/registers/TextColour.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct RecordingHandlers : TRegisterControlHandlers {
  int calls = 0;
  void EditExited(TRegisterControl&) override { ++calls; }
  void SpinEditChanged(TRegisterControl&) override { ++calls; }
  void ComboBoxChanged(TRegisterControl&) override { ++calls; }
  void ButtonClicked(TRegisterControl&) override { ++calls; }
  void CheckBoxClicked(TRegisterControl&) override { ++calls; }
  void RadioButtonClicked(TRegisterControl&) override { ++calls; }
  void SliderChanged(TRegisterControl&) override { ++calls; }
  void Level1ReadClicked(TRegisterControl&) override { ++calls; }
  // Answers true, as the count is at least 1 after the increment.
  bool Level1WriteClicked(TRegisterControl&) override { return ++calls > 0; }
};

// A tab of board 2, DUT 1, tab index 3 on a window of its own.
struct Tab {
  Tab() : tab(2, 1, 3, 0, "Main", "", &dut, {&window, &handlers, false, false}) {}
  // One definition is passed per call, so the control's index is set here from its place in
  // Controls. The list holds pointers, which keeps a returned reference usable after later calls.
  TRegisterControl& add(const KrControlDefinition& d) {
    tab.CreateControls(tab.TabIndex, 1, &d);
    auto& control = *tab.Controls.back();
    control.ControlIndex = static_cast<int>(tab.Controls.size()) - 1;
    return control;
  }
  // Declared before tab, which is given the addresses of window, handlers and dut, so that all
  // three are destroyed after it.
  QWidget window;
  RecordingHandlers handlers;
  TDUTInfo dut;
  TRegisterTab tab;
};

KrControlDefinition definitionOf(KrRegisterControl kind) {
  // Every field that a test does not set is zero: no texts, an empty range, not enabled.
  KrControlDefinition d{};
  d.Type = kind;
  return d;
}

TEST(TRegisterControl, EachKindBuildsItsWidgetNamedByPosition) {
  // The numbers in a name are board, DUT, tab and control index, here 2, 1, 3 and 0.
  const struct {
    KrRegisterControl kind;
    const char* className;
    const char* name;
  } cases[] = {
      {KrNumericEdit, "NumberEdit", "NumericEdit_2_1_3_0"},
      {KrSpinEdit, "RegisterSpinEdit", "SpinEdit_2_1_3_0"},
      {KrComboBox, "QComboBox", "ComboBox_2_1_3_0"},
      {KrButton, "QPushButton", "Button_2_1_3_0"},
      {KrText, "QLabel", "Text_2_1_3_0"},
      {KrCheckbox, "QCheckBox", "CheckBox_2_1_3_0"},
      {KrRadioButton, "QRadioButton", "RadioButton_2_1_3_0"},
      {KrSlider, "RegisterSlider", "Slider_2_1_3_0"},
  };
  for (const auto& c : cases) {
    Tab t;
    KrControlDefinition d = definitionOf(c.kind);
    if (c.kind == KrSlider)
      d.Slider.Width = 150;
    TRegisterControl& control = t.add(d);
    ASSERT_NE(control.Control, nullptr) << c.name;
    // The meta-object gives the exact class, so a plain base class widget would not pass.
    EXPECT_STREQ(control.Control->metaObject()->className(), c.className);
    EXPECT_EQ(control.Control->objectName(), c.name);
    EXPECT_EQ(control.Control->x(), 8) << c.name;
    // Type counts the kinds from KrNumericEdit, which is 0.
    EXPECT_EQ(control.Type, static_cast<int>(c.kind - KrNumericEdit));
    // The cursor starts at 16, so anything larger shows that the control took up room.
    EXPECT_GT(t.tab.NextTop, 16) << c.name;
  }
}

TEST(TRegisterControl, UnknownKindHoldsNoWidgetAndChangesNothing) {
  Tab t;
  // A number outside the known kinds, as a library might report it.
  KrControlDefinition d = definitionOf(static_cast<KrRegisterControl>(0x1000009));
  TRegisterControl& control = t.add(d);
  EXPECT_EQ(control.Control, nullptr);
  EXPECT_EQ(t.tab.NextTop, 16);
  EXPECT_EQ(control.GetUpdatedControlDefinition(), &control.ControlDefinition);
}

TEST(TRegisterControl, ButtonIsPlacedAtTheCursorAndAdvancesIt) {
  Tab t;
  TRegisterControl& control = t.add(definitionOf(KrButton));
  EXPECT_EQ(control.Control->geometry(), QRect(8, 16, 120, 34));
  // The old top, the button's height and a gap of 16 put the next control at 66.
  EXPECT_EQ(t.tab.NextTop, 16 + 34 + 16);
  EXPECT_EQ(t.dut.MaxWidth, 120);
}

TEST(TRegisterControl, HexNumericEditShowsAndReadsBackTheWholeValue) {
  Tab t;
  KrControlDefinition d = definitionOf(KrNumericEdit);
  d.NumericEdit.Type = KrHex;
  // The fraction is dropped: 255.9 is shown as 0xFF and read back as 255.
  d.NumericEdit.Value = 255.9;
  d.NumericEdit.Min = -1;
  TRegisterControl& control = t.add(d);
  auto* edit = static_cast<NumberEdit*>(control.Control);
  EXPECT_EQ(edit->text(), "0xFF");
  EXPECT_EQ(double{control.GetUpdatedControlDefinition()->NumericEdit.Value}, 255.0);
  EXPECT_TRUE(edit->isSigned());
  d.NumericEdit.Min = 0;
  control.UpdateControl(&d, nullptr, true);
  // Once signed by a negative minimum, the edit stays signed when the minimum rises to 0.
  EXPECT_TRUE(edit->isSigned());
  // Text that is no number keeps the value the library last sent.
  edit->setText("0xZZ");
  // The fallback is the library's own 255.9, not the 255 that was on display before.
  EXPECT_EQ(double{control.GetUpdatedControlDefinition()->NumericEdit.Value}, 255.9);
}

TEST(TRegisterControl, HighlightColoursEditAndUnitsRedThenBlack) {
  Tab t;
  KrControlDefinition d = definitionOf(KrNumericEdit);
  d.NumericEdit.Type = KrInteger;
  char units[] = "mV";
  d.NumericEdit.Units = units;
  d.NumericEdit.Highlighted = 1;
  TRegisterControl& control = t.add(d);
  EXPECT_EQ(TextColour(control.Control), QColor(255, 0, 0));
  EXPECT_EQ(TextColour(control.Units), QColor(255, 0, 0));
  EXPECT_EQ(control.Units->text(), "mV");
  // Clearing the mark has to set black explicitly on both widgets, or the red would remain.
  d.NumericEdit.Highlighted = 0;
  control.UpdateControl(&d, nullptr, true);
  EXPECT_EQ(TextColour(control.Control), QColor(0, 0, 0));
  EXPECT_EQ(TextColour(control.Units), QColor(0, 0, 0));
}

TEST(TRegisterControl, CopyKeepsItsTextsAfterTheLibraryFreesTheRecord) {
  Tab t;
  KrControlDefinition d = definitionOf(KrButton);
  std::string caption = "Reset";
  d.Button.Caption = caption.data();
  TRegisterControl& control = t.add(d);
  // The new text has the same length and overwrites the old in place, so a control that had only
  // kept the pointer would now read "XXXXX".
  caption.assign("XXXXX");
  const KrString copied = control.ControlDefinition.Button.Caption; // the record is packed
  EXPECT_STREQ(copied, "Reset");
  EXPECT_NE(copied, caption.data());
}

TEST(TRegisterControl, SliderTicksAndTrackLabel) {
  const struct {
    KrWord max;
    const char* units;
    int steps;
    const char* label;
  } cases[] = {{1000, "MHz", 100, "7 MHz"}, {5, "", 0, "3"}};
  for (const auto& c : cases) {
    Tab t;
    KrControlDefinition d = definitionOf(KrSlider);
    std::string units = c.units;
    d.Slider.Max = c.max;
    d.Slider.Value = c.max == 5 ? 3 : 7;
    d.Slider.Units = units.data();
    d.Slider.Width = 200;
    TRegisterControl& control = t.add(d);
    auto* slider = static_cast<RegisterSlider*>(control.Control);
    EXPECT_EQ(slider->showImageAtSteps(), c.steps);
    EXPECT_EQ(slider->TrackLabel->text(), c.label);
    EXPECT_EQ(slider->width(), 200);
  }
}

TEST(TRegisterControl, DetachedUpdateCallsNoHandlerButAUserClickDoes) {
  Tab t;
  KrControlDefinition d = definitionOf(KrCheckbox);
  // click() does nothing on a disabled widget, and the zeroed definition would leave this one
  // disabled.
  d.CheckBox.Enabled = 1;
  TRegisterControl& control = t.add(d);
  d.CheckBox.Checked = 1;
  // The box changes from unchecked to checked here, so a handler still connected during the update
  // would be counted.
  control.UpdateControl(&d, nullptr, true);
  EXPECT_TRUE(static_cast<QCheckBox*>(control.Control)->isChecked());
  EXPECT_EQ(t.handlers.calls, 0);
  static_cast<QCheckBox*>(control.Control)->click();
  EXPECT_EQ(t.handlers.calls, 1);
  // The click unchecked the box again, and the read-back follows the widget, not the last update.
  EXPECT_EQ(control.GetUpdatedControlDefinition()->CheckBox.Checked, 0);
}

TEST(TRegisterControl, HexSpinEditShowsAndReadsHexadecimal) {
  Tab t;
  KrControlDefinition d = definitionOf(KrSpinEdit);
  d.SpinEdit.Type = KrHex;
  // The maximum left at zero would not admit 171. That value is 10 * 16 + 11, hence "AB", shown
  // without the 0x that the numeric edit puts in front.
  d.SpinEdit.Max = 4095;
  d.SpinEdit.Value = 171;
  TRegisterControl& control = t.add(d);
  auto* spin = static_cast<RegisterSpinEdit*>(control.Control);
  EXPECT_EQ(spin->text(), "AB");
  EXPECT_EQ(double{control.GetUpdatedControlDefinition()->SpinEdit.Value}, 171.0);
  EXPECT_EQ(t.handlers.calls, 0);
}

TEST(TRegisterControl, Level1RegistersShowHeadersOnlyOnTheFirstOfATab) {
  Tab t;
  KrControlDefinition d = definitionOf(KrLevel1Register);
  d.Level1Register.AddressWidth = KR_BIT_SIZE_16;
  // A register type outside the known ones is treated as write-only, as checked below.
  d.Level1Register.RegisterType = static_cast<KrRegisterType>(0x1000007);
  d.Level1Register.Value = 0x1A5;
  TFormBitEditor* first = t.add(d).BitEditor();
  TFormBitEditor* second = t.add(d).BitEditor();
  EXPECT_EQ(t.tab.Level1Count, 2);
  EXPECT_TRUE(first->LabelValue->isVisibleTo(t.tab.Panel));
  EXPECT_FALSE(second->LabelValue->isVisibleTo(t.tab.Panel));
  // AddressBits() answers a code for the width, 1 for 16 bits, and not the number of bits.
  EXPECT_EQ(second->AddressBits(), 1);
  EXPECT_EQ(second->RegisterType(), TFormBitEditor::RegWriteOnly);
  // 0x1A5 needs nine bits and comes back uncut.
  EXPECT_EQ(t.tab.Controls[1]->GetUpdatedControlDefinition()->Level1Register.Value, 0x1A5u);
  EXPECT_GT(second->Top, first->Top);
}

} // namespace
