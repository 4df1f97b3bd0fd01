/*
 * Builds the Qt widget for one register-panel control and carries values both ways between it and
 * the board library's definition record. CreateControl picks the widget by the definition's type,
 * stacks it at the tab's NextTop and sets Type, which the later switches go by. UpdateControl
 * copies the record and pushes it into the widget, and GetUpdatedControlDefinition writes the
 * widget's value back into that same copy. Changes reach the tab's Handlers through signal
 * connections that stay quiet while detached_ is set. Combo boxes are created here, but their
 * update and read-back belong to TRegisterComboBox.
 */
#include "kr5/registers/TRegisterControl.h"

#include "kr5/core/Exception.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/registers/ControlDefinitionDump.h"
#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/RegisterSlider.h"
#include "kr5/registers/RegisterSpinEdit.h"
#include "kr5/registers/TFormBitEditor.h"
#include "kr5/registers/TRegisterControlHandlers.h"
#include "kr5/registers/TRegisterTab.h"
#include "kr5/registers/TextColour.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVariant>

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// A null pointer gives an empty string, so callers needn't test the texts of a definition. Other
// texts are read in the local 8-bit encoding.
QString text(KrString libraryText) { return libraryText ? QString::fromLocal8Bit(libraryText) : QString(); }

// Exactly 1 means red; any other value, not just 0, gives black. A null widget is skipped.
void setHighlight(QWidget* widget, KrBool highlighted) {
  if (widget)
    SetTextColour(widget, highlighted == 1 ? kRed : kBlack);
}
} // namespace

// Works in two steps: CreateControl makes the widget and sets Type, then a silent UpdateControl
// fills it from the same definition. RegisterTab must not be null, since its Logger is read in the
// initialiser list.
TRegisterControl::TRegisterControl(int ControlIndex, int TabIndex, TRegisterTab* RegisterTab,
                                   const KrControlDefinition* Definition)
    : ControlIndex(ControlIndex), TabIndex(TabIndex), RegisterTab(RegisterTab), Logger(RegisterTab->Logger) {
  const TMethodLog log(
      Logger, "TRegisterControl constructor",
      QString::asprintf("TRegisterControl constructor, TabIndex: %d, ControlIndex: %d", TabIndex, ControlIndex));
  Control = CreateControl(Definition);
  // A virtual call made in a constructor reaches this class's own UpdateControl, which throws for
  // a combo box. Filling a combo box is therefore left to the derived class.
  if (Definition->Type != KrComboBox)
    UpdateControl(Definition, nullptr, true);
  if (Logger)
    Logger->InfoFmt("Addr 0x%p, TabIndex: %d, ControlIndex: %d", static_cast<const void*>(this), TabIndex,
                    ControlIndex);
}

// Deletes the widgets itself although the tab's panel is their Qt parent. Deleting a child takes
// it off its parent, so this has to run while the panel still exists; after the panel they would
// be deleted a second time. Pointers that a type doesn't use are null, and deleting null does
// nothing.
TRegisterControl::~TRegisterControl() {
  const TMethodLog log(
      Logger, "TRegisterControl destructor",
      QString::asprintf("TRegisterControl destructor, TabIndex: %d, ControlIndex: %d", TabIndex, ControlIndex));
  delete bitEditor_;
  delete Control;
  delete Units;
  delete CaptionLabel;
}

// Copies the record bytewise, then replaces the text pointers listed for its type with pointers to
// byte arrays kept in texts_.
void TRegisterControl::copyDefinition(const KrControlDefinition* Definition) {
  std::memcpy(&ControlDefinition, Definition, sizeof(KrControlDefinition));
  // The new texts are made before the old go: the definition handed in may
  // be this control's own, whose texts point into them.
  std::vector<QByteArray> texts;
  // No type has more than three texts, so the vector never reallocates while the record takes
  // pointers into its elements.
  texts.reserve(4);
  // The library frees its record after the update; the copy is read again
  // later (dumps, and the library itself when a change is sent back).
  // The record is packed: its text pointers are read and written bytewise.
  auto* const record = reinterpret_cast<char*>(&ControlDefinition);
  // Takes the byte offset of one text pointer in the record, copies the text it points to and
  // stores the copy's address at the same offset. A null pointer stays null, so a missing text
  // remains distinct from an empty one.
  const auto own = [&texts, record](std::size_t offset) {
    KrString text = nullptr;
    std::memcpy(&text, record + offset, sizeof text);
    if (!text)
      return;
    texts.emplace_back(text);
    KrString copy = texts.back().data();
    std::memcpy(record + offset, &copy, sizeof copy);
  };
  // Each type has its texts in a different member, so only the one that matches Type is touched. A
  // new type with texts needs a case here, or its pointers go on referring to the library's
  // memory.
  switch (ControlDefinition.Type) {
  case KrNumericEdit:
    own(offsetof(KrControlDefinition, NumericEdit.Caption)), own(offsetof(KrControlDefinition, NumericEdit.Hint)),
        own(offsetof(KrControlDefinition, NumericEdit.Units));
    break;
  case KrSpinEdit:
    own(offsetof(KrControlDefinition, SpinEdit.Caption)), own(offsetof(KrControlDefinition, SpinEdit.Hint)),
        own(offsetof(KrControlDefinition, SpinEdit.Units));
    break;
  case KrComboBox:
    own(offsetof(KrControlDefinition, ComboBox.Caption)), own(offsetof(KrControlDefinition, ComboBox.Hint)),
        own(offsetof(KrControlDefinition, ComboBox.Units));
    break;
  case KrButton:
    own(offsetof(KrControlDefinition, Button.Caption)), own(offsetof(KrControlDefinition, Button.Hint));
    break;
  case KrText:
    own(offsetof(KrControlDefinition, Text.Text));
    break;
  case KrCheckbox:
    own(offsetof(KrControlDefinition, CheckBox.Caption)), own(offsetof(KrControlDefinition, CheckBox.Hint));
    break;
  case KrRadioButton:
    own(offsetof(KrControlDefinition, RadioButton.Caption)), own(offsetof(KrControlDefinition, RadioButton.Hint));
    break;
  case KrSlider:
    own(offsetof(KrControlDefinition, Slider.Units)), own(offsetof(KrControlDefinition, Slider.Caption)),
        own(offsetof(KrControlDefinition, Slider.Hint));
    break;
  case KrLevel1Register:
    own(offsetof(KrControlDefinition, Level1Register.Hint));
    break;
  }
  // Swapping vectors moves no element, so the addresses just written into the record stay valid.
  // The previous texts are now in the local vector and go when it leaves scope.
  texts_.swap(texts);
}

// Lays out a caption label, the box 16 pixels below the caption's top and a units label beside the
// box, then moves NextTop on. With NextTop at 10 and a box 24 high, the caption is at 10, the box
// at 26 and the next control starts at 26 + 24 + 16 = 66. The box keeps the width it has on entry,
// so a caller that wants another must resize it first.
void TRegisterControl::createCaptionedBox(QWidget* control, const char* nameFormat) {
  TRegisterTab& tab = *RegisterTab;
  CaptionLabel = new QLabel(tab.Panel);
  CaptionLabel->move(8, tab.NextTop);
  control->setObjectName(QString::asprintf(nameFormat, tab.BoardIndex, tab.DUTIndex, TabIndex, ControlIndex));
  const int top = tab.NextTop + 16;
  control->setGeometry(8, top, control->width(), control->sizeHint().height());
  Units = new QLabel(tab.Panel);
  placeBesideUnits(control);
  tab.NextTop = top + control->height() + 16;
  tab.UpdateMaxWidth(control->width());
}

// Puts the units label 4 pixels right of the box and centres it by its height hint. A box at x 8,
// y 26, 100 wide and 24 high, with a label hint of 15, puts the label at x 112, y 26 + (24 - 15 -
// 1) / 2 = 30. The box must have its geometry before this call.
void TRegisterControl::placeBesideUnits(QWidget* control) {
  const int labelHeight = Units->sizeHint().height();
  Units->move(control->x() + control->width() + 4, control->y() + (control->height() - labelHeight - 1) / 2);
}

// Makes the widget for the definition's type and returns it. Null comes back in two cases: an
// unknown type, where Type stays -1, and a level-1 register, whose editor is kept in bitEditor_.
// hasVisual() tells the two apart. Captions and values are left to the update that follows.
QWidget* TRegisterControl::CreateControl(const KrControlDefinition* Definition) {
  const TMethodLog log(Logger, "CreateControl",
                       QString::asprintf("CreateControl, TabIndex: %d, ControlIndex: %d", TabIndex, ControlIndex));
  copyDefinition(Definition);
  TRegisterTab& tab = *RegisterTab;
  QWidget* panel = tab.Panel;
  const auto logCreating = [this](const char* format) {
    if (Logger)
      Logger->InfoFmt(format, TabIndex, ControlIndex);
  };
  const auto name = [&](const char* format) {
    return QString::asprintf(format, tab.BoardIndex, tab.DUTIndex, TabIndex, ControlIndex);
  };
  QWidget* control = nullptr;
  switch (Definition->Type) {
  case KrNumericEdit: {
    logCreating("Creating numeric edit (TabIndex: %d, ControlIndex: %d)");
    auto* edit = new NumberEdit(NumberEdit::Decimal, panel);
    edit->setSigned(false);
    edit->setReturnIsTab(true);
    control = edit;
    createCaptionedBox(edit, "NumericEdit_%d_%d_%d_%d");
    break;
  }
  case KrSpinEdit:
    logCreating("Creating spin edit (TabIndex: %d, ControlIndex: %d)");
    control = new RegisterSpinEdit(panel);
    createCaptionedBox(control, "SpinEdit_%d_%d_%d_%d");
    break;
  case KrComboBox: {
    logCreating("Creating combo box (TabIndex: %d, ControlIndex: %d)");
    auto* box = new QComboBox(panel);
    box->setEditable(false);
    // Half as wide again, for example 150 instead of 100. This comes before createCaptionedBox,
    // which places the units label and reports the width from the size the box has then.
    box->resize(box->width() + box->width() / 2, box->height());
    control = box;
    createCaptionedBox(box, "ComboBox_%d_%d_%d_%d");
    break;
  }
  case KrButton:
    logCreating("Creating button (TabIndex: %d, ControlIndex: %d)");
    control = new QPushButton(panel);
    control->setObjectName(name("Button_%d_%d_%d_%d"));
    control->setGeometry(8, tab.NextTop, 120, 34);
    tab.NextTop += 34 + 16;
    tab.UpdateMaxWidth(120);
    break;
  case KrText:
  case KrCheckbox:
  case KrRadioButton: {
    if (Definition->Type == KrText) {
      logCreating("Creating label (TabIndex: %d, ControlIndex: %d)");
      control = new QLabel(panel);
      control->setObjectName(name("Text_%d_%d_%d_%d"));
      SetTextColour(control, kBlack);
    } else if (Definition->Type == KrCheckbox) {
      logCreating("Creating checkbox (TabIndex: %d, ControlIndex: %d)");
      control = new QCheckBox(panel);
      control->setObjectName(name("CheckBox_%d_%d_%d_%d"));
    } else {
      logCreating("Creating radio button (TabIndex: %d, ControlIndex: %d)");
      auto* radio = new QRadioButton(panel);
      // Radio buttons under one parent exclude each other by default, which would tie together the
      // whole panel. Exclusion comes from the button group instead, so one choice per group number
      // can be active.
      radio->setAutoExclusive(false);
      // Only the low byte of the group number counts, so 0x102 and 0x002 land in the same group.
      tab.RadioGroup(static_cast<int>(Definition->RadioButton.GroupNumber & 0xFF))->addButton(radio);
      control = radio;
      control->setObjectName(name("RadioButton_%d_%d_%d_%d"));
    }
    // The caption isn't set yet, so this is only a first size; UpdateControl calls adjustSize once
    // the text is in.
    const QSize size = control->sizeHint();
    control->setGeometry(8, tab.NextTop, size.width(), size.height());
    tab.NextTop += control->height() + 16;
    tab.UpdateMaxWidth(control->width());
    break;
  }
  case KrSlider: {
    logCreating("Creating slider (TabIndex: %d, ControlIndex: %d)");
    // For a slider this label holds the caption and sits above the track; CaptionLabel stays null.
    Units = new QLabel(panel);
    Units->move(8, tab.NextTop);
    auto* slider = new RegisterSlider(panel);
    slider->setObjectName(name("Slider_%d_%d_%d_%d"));
    // With NextTop at 10 and a label hint of 15, the slider starts at 25 and the next control at
    // 25 + 45 + 16 = 86.
    const int top = tab.NextTop + Units->sizeHint().height();
    slider->setGeometry(8, top, static_cast<int>(Definition->Slider.Width), 45);
    control = slider;
    tab.NextTop = top + 45 + 16;
    tab.UpdateMaxWidth(slider->width());
    break;
  }
  case KrLevel1Register: {
    logCreating("Creating bit editor (TabIndex: %d, ControlIndex: %d)");
    const KrLevel1RegisterDefinition& r = Definition->Level1Register;
    // The local control stays null for this type, so the member Control is null too and all access
    // has to go through bitEditor_.
    bitEditor_ = new TFormBitEditor();
    TFormBitEditor& editor = *bitEditor_;
    editor.BeginUpdate();
    editor.SetParentControl(panel);
    editor.Top = tab.NextTop;
    editor.Left = 8;
    editor.SetAddrDisplayMode(TFormBitEditor::AddrLabel);
    // Only the tab's first level-1 register shows headers; Level1Count goes up below, so later
    // ones find it above 0.
    editor.SetShowHeaders(tab.Level1Count == 0);
    editor.SetAddress(static_cast<std::uint16_t>(r.Address));
    // Both width settings are choice indexes: 0 for 8 bits, 1 for any other value in the
    // definition. The register type is as tolerant: whatever is neither read-only nor read-write
    // counts as write-only.
    editor.SetAddressBits(r.AddressWidth == KR_BIT_SIZE_8 ? 0 : 1);
    editor.SetDataBits(r.DataWidth == KR_BIT_SIZE_8 ? 0 : 1);
    editor.SetRegisterType(r.RegisterType == KR_REGISTER_TYPE_READ_ONLY    ? TFormBitEditor::RegReadOnly
                           : r.RegisterType == KR_REGISTER_TYPE_READ_WRITE ? TFormBitEditor::RegReadWrite
                                                                           : TFormBitEditor::RegWriteOnly);
    editor.setObjectName(name("Level1Register_%d_%d_%d_%d"));
    editor.EndUpdate();
    editor.SetInvisible(false);
    ++tab.Level1Count;
    tab.NextTop = editor.Top + editor.Height + 16;
    tab.UpdateMaxWidth(editor.Width);
    break;
  }
  default:
    if (Logger)
      Logger->ErrorFmt("Unknown control type: %d", static_cast<int>(Definition->Type));
    // Leaving before Type is set keeps it at -1 and connects nothing. The constructor's
    // UpdateControl then finds no visual, logs that and returns.
    return nullptr;
  }
  // Has to precede connectHandlers, which picks the signal by Type.
  Type = ControlTypeOf(Definition->Type);
  if (control) {
    // The pointer is stored as void* made from a TRegisterControl*, so a reader has to cast it
    // back to exactly that type, for a combo box as well.
    control->setProperty("Tag", QVariant::fromValue(static_cast<void*>(this)));
    control->show();
  }
  connectHandlers(control);
  return control;
}

// Connects the signal that reports a change for the current Type; a text label has none. The
// lambdas hold a raw this, so the widgets may not outlive the object, whose destructor deletes
// them.
void TRegisterControl::connectHandlers(QWidget* control) {
  // Detached updates call no handler; the handlers are looked up at each
  // change.
  const auto send = [this](void (TRegisterControlHandlers::*handler)(TRegisterControl&)) {
    return [this, handler] {
      if (!detached_ && RegisterTab->Handlers)
        (RegisterTab->Handlers->*handler)(*this);
    };
  };
  switch (Type) {
  case ctNumericEdit:
    QObject::connect(static_cast<NumberEdit*>(control), &NumberEdit::exited,
                     send(&TRegisterControlHandlers::EditExited));
    break;
  case ctSpinEdit:
    // valueChanged also fires when code changes the value, so an update from the library would go
    // straight back to the handlers if detached_ weren't set. The same holds for the combo box and
    // slider signals below.
    QObject::connect(static_cast<RegisterSpinEdit*>(control), &QDoubleSpinBox::valueChanged,
                     send(&TRegisterControlHandlers::SpinEditChanged));
    break;
  case ctComboBox:
    QObject::connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged,
                     send(&TRegisterControlHandlers::ComboBoxChanged));
    break;
  case ctButton:
    QObject::connect(static_cast<QPushButton*>(control), &QPushButton::clicked,
                     send(&TRegisterControlHandlers::ButtonClicked));
    break;
  case ctCheckBox:
    // Unlike toggled, clicked isn't emitted by setChecked, so an update that ticks the box calls
    // no handler even with events attached. The radio button relies on the same difference.
    QObject::connect(static_cast<QCheckBox*>(control), &QCheckBox::clicked,
                     send(&TRegisterControlHandlers::CheckBoxClicked));
    break;
  case ctRadioButton:
    QObject::connect(static_cast<QRadioButton*>(control), &QRadioButton::clicked,
                     send(&TRegisterControlHandlers::RadioButtonClicked));
    break;
  case ctSlider:
    QObject::connect(static_cast<RegisterSlider*>(control)->Track, &QSlider::valueChanged,
                     send(&TRegisterControlHandlers::SliderChanged));
    break;
  case ctLevel1Register:
    bitEditor_->OnReadRequest = [this](QObject*) {
      if (!detached_ && RegisterTab->Handlers)
        RegisterTab->Handlers->Level1ReadClicked(*this);
    };
    // Answers false when events are detached, when there are no handlers or when the handler
    // reports failure; in the first two cases the handler isn't called.
    bitEditor_->OnWriteRequest = [this](QObject*) {
      return !detached_ && RegisterTab->Handlers && RegisterTab->Handlers->Level1WriteClicked(*this);
    };
    break;
  default:
    break;
  }
}

// Stores a copy of the new definition, then shows that copy in the widget. The items parameter has
// no name because only combo boxes use items, and those throw here.
void TRegisterControl::UpdateControl(const KrControlDefinition* Definition, const TItems*, bool DetachEvents) {
  const TMethodLog log(
      Logger, "TRegisterControl::UpdateControl",
      QString::asprintf("TRegisterControl::UpdateControl, TabIndex: %d, ControlIndex: %d", TabIndex, ControlIndex));
  if (Type == ctComboBox)
    throw Exception("TRegisterControl::UpdateControl called on ComboBox (TRegisterComboBox::UpdateControl should "
                    "have been called)!");
  DumpControlDefinition(Logger, *Definition, "Start, ControlDef before memcpy", false, DumpMessageType::RegisterWindow);
  // With neither a widget nor a bit editor there is nothing to show, and the stored definition
  // stays as CreateControl left it.
  if (!hasVisual()) {
    if (Logger)
      Logger->ErrorFmt("Unknown object type: %d", Type);
    return;
  }
  copyDefinition(Definition);
  // The earlier state is saved and put back rather than cleared, so an update made while events
  // are already detached leaves them detached. With DetachEvents false the current state simply
  // goes on.
  const bool wasDetached = detached_;
  if (DetachEvents)
    detached_ = true;
  const KrControlDefinition& d = ControlDefinition;
  switch (Type) {
  case ctNumericEdit:
    applyNumericEdit();
    break;
  case ctSpinEdit:
    applySpinEdit();
    break;
  case ctButton:
    static_cast<QPushButton*>(Control)->setText(text(d.Button.Caption));
    Control->setToolTip(text(d.Button.Hint));
    Control->setEnabled(d.Button.Enabled != 0);
    break;
  case ctText:
    static_cast<QLabel*>(Control)->setText(text(d.Text.Text));
    Control->adjustSize();
    Control->setEnabled(d.Text.Enabled != 0);
    break;
  case ctCheckBox:
    static_cast<QCheckBox*>(Control)->setText(text(d.CheckBox.Caption));
    Control->setToolTip(text(d.CheckBox.Hint));
    Control->setEnabled(d.CheckBox.Enabled != 0);
    static_cast<QCheckBox*>(Control)->setChecked(d.CheckBox.Checked != 0);
    setHighlight(Control, d.CheckBox.Highlighted);
    Control->adjustSize();
    break;
  case ctRadioButton:
    static_cast<QRadioButton*>(Control)->setText(text(d.RadioButton.Caption));
    Control->setToolTip(text(d.RadioButton.Hint));
    Control->setEnabled(d.RadioButton.Enabled != 0);
    static_cast<QRadioButton*>(Control)->setChecked(d.RadioButton.Checked != 0);
    setHighlight(Control, d.RadioButton.Highlighted);
    Control->adjustSize();
    break;
  case ctSlider:
    applySlider();
    break;
  case ctLevel1Register:
    // An update changes only the value and the hint; address, widths and register type stay as
    // CreateControl set them.
    bitEditor_->BeginUpdate();
    bitEditor_->SetValue(static_cast<std::uint16_t>(d.Level1Register.Value));
    bitEditor_->SetAddressHint(text(d.Level1Register.Hint));
    bitEditor_->EndUpdate();
    break;
  default:
    break;
  }
  detached_ = wasDetached;
  DumpControlDefinition(Logger, ControlDefinition, "End", false, DumpMessageType::RegisterWindow);
}

// Sets the number format and number, then labels, state and colours. Hexadecimal and integer edits
// drop the fraction towards zero, so 3.9 shows as 3 and -3.9 as -3. An unknown edit type is logged
// and keeps the former kind and number, while caption, hint, units and colours still change.
void TRegisterControl::applyNumericEdit() {
  const KrNumericEditDefinition& d = ControlDefinition.NumericEdit;
  auto* edit = static_cast<NumberEdit*>(Control);
  // The mask keeps the low 16 bits, so 0x10002 gives 2 decimal places.
  edit->setPrecision(static_cast<int>(d.DecimalPlaces & 0xFFFF));
  switch (d.Type) {
  case KrHex:
    edit->setKind(NumberEdit::Hex);
    edit->setPrefix("0x");
    edit->setNumber(std::trunc(d.Value));
    break;
  case KrInteger:
    edit->setKind(NumberEdit::Decimal);
    edit->setPrefix(QString());
    edit->setNumber(std::trunc(d.Value));
    break;
  case KrFloat:
    edit->setKind(NumberEdit::Float);
    edit->setPrefix(QString());
    edit->setNumber(d.Value);
    break;
  default:
    if (Logger)
      Logger->ErrorFmt("Unknown edit type: %d", static_cast<int>(d.Type));
    break;
  }
  CaptionLabel->setText(text(d.Caption));
  CaptionLabel->adjustSize();
  edit->setToolTip(text(d.Hint));
  edit->setEnabled(d.Enabled != 0);
  Units->setText(text(d.Units));
  Units->adjustSize();
  setHighlight(edit, d.Highlighted);
  setHighlight(Units, d.Highlighted);
  if (d.Min < 0.0)
    edit->setSigned(true);
}

// Whole-number types truncate both limits, so a range of 0.5 to 9.7 becomes 0 to 9. An unknown
// type is logged and keeps the former spin type and range, and the new value is then set within
// that range.
void TRegisterControl::applySpinEdit() {
  const KrSpinEditDefinition& d = ControlDefinition.SpinEdit;
  auto* spin = static_cast<RegisterSpinEdit*>(Control);
  CaptionLabel->setText(text(d.Caption));
  CaptionLabel->adjustSize();
  spin->setToolTip(text(d.Hint));
  spin->setEnabled(d.Enabled != 0);
  switch (d.Type) {
  case KrHex:
  case KrInteger:
    spin->setSpinType(d.Type == KrHex ? RegisterSpinEdit::sptHex : RegisterSpinEdit::sptNormal);
    spin->setRange(std::trunc(d.Min), std::trunc(d.Max));
    break;
  case KrFloat:
    spin->setSpinType(RegisterSpinEdit::sptFloat);
    // Goes before setRange, because a QDoubleSpinBox rounds its limits to the current number of
    // decimals: with 0 decimals a maximum of 0.25 would become 0.
    spin->setDecimals(static_cast<int>(d.DecimalPlaces & 0xFFFF));
    spin->setRange(d.Min, d.Max);
    break;
  default:
    if (Logger)
      Logger->ErrorFmt("Unknown numeric type: %d", static_cast<int>(d.Type));
    break;
  }
  // Set after the type and range, so a hexadecimal value is shown in
  // hexadecimal and not cut by the previous range.
  spin->setValue(d.Value);
  Units->setText(text(d.Units));
  Units->adjustSize();
  setHighlight(spin, d.Highlighted);
  setHighlight(Units, d.Highlighted);
  if (d.Min < 0.0)
    spin->Signed = true;
}

void TRegisterControl::applySlider() {
  const KrSliderDefinition& d = ControlDefinition.Slider;
  auto* slider = static_cast<RegisterSlider*>(Control);
  // The range goes first because a QSlider clamps a value to its current range: 80 set while the
  // range still ends at 50 would be stored as 50.
  slider->Track->setRange(static_cast<int>(d.Min), static_cast<int>(d.Max));
  slider->Track->setValue(static_cast<int>(d.Value));
  slider->setEnabled(d.Enabled != 0);
  // A tenth of the maximum with the fraction dropped: Max 255 gives 25.
  slider->setShowImageAtSteps(static_cast<int>(d.Max / 10));
  slider->setToolTip(text(d.Hint));
  const QString units = text(d.Units);
  // Units of mV make the format "%d mV"; without units no trailing blank is left.
  slider->setFormat(units.isEmpty() ? QString("%d") : "%d " + units);
  Units->setText(text(d.Caption));
  Units->adjustSize();
}

// Reads the widget's current value into the stored definition and returns a pointer to it. Only
// the value or checked field changes; the rest is what the last update brought. The record is a
// member of this object, so the caller must not free it, and the next update overwrites it.
KrControlDefinition* TRegisterControl::GetUpdatedControlDefinition() {
  const TMethodLog log(
      Logger, "TRegisterControl::GetUpdatedControlDefinition",
      QString::asprintf("TRegisterControl::GetUpdatedControlDefinition, TabIndex: %d, ControlIndex: %d", TabIndex,
                        ControlIndex));
  if (Type == ctComboBox)
    throw Exception("TRegisterControl::GetUpdatedControlDefinition called on ComboBox "
                    "(TRegisterComboBox::GetControlDefinition should have been called)!");
  KrControlDefinition& d = ControlDefinition;
  // A control without a visual is sent to the default branch as -1, so no case works on a null
  // Control or bitEditor_.
  switch (hasVisual() ? Type : -1) {
  case ctNumericEdit: {
    auto* edit = static_cast<NumberEdit*>(Control);
    // Text that is no number leaves the last value rather than sending a
    // guess to the register.
    if (const auto value = edit->number())
      d.NumericEdit.Value = *value;
    break;
  }
  case ctSpinEdit:
    d.SpinEdit.Value = static_cast<RegisterSpinEdit*>(Control)->value();
    break;
  // Buttons and labels hold no value to read back, so the definition is returned as it was stored.
  case ctButton:
  case ctText:
    break;
  case ctCheckBox:
    d.CheckBox.Checked = static_cast<QCheckBox*>(Control)->isChecked() ? 1 : 0;
    break;
  case ctRadioButton:
    d.RadioButton.Checked = static_cast<QRadioButton*>(Control)->isChecked() ? 1 : 0;
    break;
  case ctSlider:
    d.Slider.Value = static_cast<KrWord>(static_cast<RegisterSlider*>(Control)->Track->value());
    break;
  case ctLevel1Register:
    d.Level1Register.Value = bitEditor_->Value();
    break;
  default:
    if (Logger)
      Logger->ErrorFmt("Unknown object type: %d", Type);
    // The caller gets the stored record here too, not null.
    return &d;
  }
  Dump(QString(", End, ") + ControlTypeName());
  return &d;
}

void TRegisterControl::Dump(const QString& Title) {
  const TMethodLog log(
      Logger, "TRegisterControl::Dump",
      QString("TRegisterControl::Dump %1, TabIndex: %2, ControlIndex: %3").arg(Title).arg(TabIndex).arg(ControlIndex));
  if (!Logger)
    return;
  Logger->InfoFmt("   ControlIndex:    %d", ControlIndex);
  Logger->InfoFmt("   TabIndex:        %d", TabIndex);
  Logger->InfoFmt("   Type:            %d (%s)", Type, ControlTypeEnumName(Type));
  Logger->InfoFmt("   RegisterTab *    %p", static_cast<const void*>(RegisterTab));
  Logger->Object("   Control", Control);
  DumpControlDefinition(Logger, ControlDefinition, "Control Dump", false, DumpMessageType::RegisterWindow);
  // Buttons, text labels, check boxes, radio buttons and level-1 registers have no units label.
  if (Units)
    Logger->Object("   Units", Units);
}
