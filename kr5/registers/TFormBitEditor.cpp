/*
 * Edits one register value of 8 or 16 bits as bit cells, hexadecimal and decimal, beside the
 * register's address. value_ is the number the views share, and SetHighlights() colours what
 * differs from originalValue_. Typing is checked by valueChanged() and addressChanged(), and
 * leaving an edit by valueExited() and addressExited(), which rewrite the text. Setters that
 * affect the layout end in ArrangeDisplay(), which does nothing while updating_ is set and runs
 * once from EndUpdate(). Reading and writing the register is left to the OnReadRequest and
 * OnWriteRequest callbacks.
 */
#include "kr5/registers/TFormBitEditor.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/registers/NumberEdit.h"
#include "kr5/registers/TextColour.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

const char* trueFalse(bool on) { return on ? "True" : "False"; }

const char* modeName(int mode) {
  switch (mode) {
  case TFormBitEditor::AddrNone:
    return "None";
  case TFormBitEditor::AddrLabel:
    return "Label";
  default:
    return "Edit";
  }
}

// The width is a flag and no count of bits: 0 stands for 8 bits, any other number for 16.
// SetAddressBits() and SetDataBits() take the same flag.
const char* widthName(int bits) { return bits == 0 ? "8-Bit" : "16-Bit"; }

const char* typeName(int type) {
  switch (type) {
  case TFormBitEditor::RegReadOnly:
    return "Read Only";
  case TFormBitEditor::RegReadWrite:
    return "Read-Write";
  default:
    return "Write Only";
  }
}

QLabel* textLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(QFont("Courier New", 8));
  return label;
}

NumberEdit* numberEdit(NumberEdit::Kind kind, const QString& hint, QWidget* parent) {
  auto* edit = new NumberEdit(kind, parent);
  edit->setToolTip(hint);
  edit->setAccessibleName(hint);
  // Enter then moves the focus on, so it also runs the exit handling that checks and rewrites the
  // number.
  edit->setReturnIsTab(true);
  return edit;
}

void place(QWidget* widget, int left, int top, int width, int height) { widget->setGeometry(left, top, width, height); }

} // namespace

// The form has no parent, so the destructor deletes it. It holds the controls only until
// SetParentControl() moves them elsewhere.
TFormBitEditor::TFormBitEditor(QObject* owner) : QObject(owner), form_(new QWidget) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormBitEditor", "Bit Field Editor Module", false, 0);
  const TMethodLog log(Logger, "TFormBitEditor constructor");
  Beep = [] { QApplication::beep(); };
  // Holds back the layout while the setters below run, so that it is done once at the end with
  // every control and setting in place.
  updating_ = true;

  LabelAddress = new QLabel("Address", form_);
  LabelValue = new QLabel("Value", form_);
  BevelAddress = new QFrame(form_);
  BevelValue = new QFrame(form_);
  for (QFrame* bevel : {BevelAddress, BevelValue})
    bevel->setFrameShape(QFrame::HLine);
  AdvGroupBoxAddress = new QFrame(form_);
  AdvGroupBoxValue = new QFrame(form_);
  AdvGroupBoxAddress->setObjectName("AdvGroupBoxAddress");
  AdvGroupBoxValue->setObjectName("AdvGroupBoxValue");
  // These six are what SetParentControl() moves and the destructor deletes; all other controls are
  // children of the two group boxes and go along with them. They are kept as QPointer because a
  // new parent may delete them first.
  topLevel_ = {LabelAddress, LabelValue, BevelAddress, BevelValue, AdvGroupBoxAddress, AdvGroupBoxValue};

  LabelHexAddress = textLabel("Hex", AdvGroupBoxAddress);
  AdvEditHexAddress = numberEdit(NumberEdit::Hex, "Enter register address in hex", AdvGroupBoxAddress);
  LabelDecimalAddress = textLabel("Dec", AdvGroupBoxAddress);
  AdvEditDecimalAddress = numberEdit(NumberEdit::Decimal, "Enter register address in decimal", AdvGroupBoxAddress);
  LabelAddressLabel = new QLabel(AdvGroupBoxAddress);
  QFont bold = LabelAddressLabel->font();
  bold.setBold(true);
  LabelAddressLabel->setFont(bold);
  LabelAddressLabel->setToolTip("Register address in hex");

  for (int i = 0; i < 16; ++i) {
    const QColor background = i % 2 ? OddColor : EvenColor;
    auto* cell = new QPushButton("0", AdvGroupBoxValue);
    cell->setObjectName(QString("PanelBit%1").arg(i));
    cell->setToolTip("Click to toggle bit value");
    cell->setAccessibleName(QString("Bit %1").arg(i));
    // The bit's number travels with the cell; PanelBitClick() reads it back from here.
    cell->setProperty("Tag", i);
    cell->setFocusPolicy(Qt::NoFocus);
    SetTextColour(cell, NormalColor, background);
    connect(cell, &QPushButton::clicked, this, [this, cell] { PanelBitClick(cell); });
    auto* header = textLabel(QString::number(i), AdvGroupBoxValue);
    header->setObjectName(QString("LabelBit%1").arg(i));
    header->setAlignment(Qt::AlignCenter);
    header->setProperty("Tag", i);
    header->setAutoFillBackground(true);
    SetTextColour(header, NormalColor, background);
    PanelBit[static_cast<std::size_t>(i)] = cell;
    LabelBit[static_cast<std::size_t>(i)] = header;
  }
  LabelHexValue = textLabel("Hex", AdvGroupBoxValue);
  AdvEditHexValue = numberEdit(NumberEdit::Hex, "Enter register value in hex", AdvGroupBoxValue);
  LabelDecimalValue = textLabel("Dec", AdvGroupBoxValue);
  AdvEditDecimalValue = numberEdit(NumberEdit::Decimal, "Enter register value in decimal", AdvGroupBoxValue);
  AdvGlowButtonRead = new QPushButton("Read", AdvGroupBoxValue);
  AdvGlowButtonWrite = new QPushButton("Write", AdvGroupBoxValue);
  connect(AdvGlowButtonRead, &QPushButton::clicked, this, &TFormBitEditor::AdvGlowButtonReadClick);
  connect(AdvGlowButtonWrite, &QPushButton::clicked, this, &TFormBitEditor::AdvGlowButtonWriteClick);

  // textEdited() reports the user's typing but not setText(), so the edits can rewrite each other
  // through setNumber() without calling these handlers in a circle.
  connect(AdvEditHexValue, &QLineEdit::textEdited, this, &TFormBitEditor::AdvEditHexValueChange);
  connect(AdvEditDecimalValue, &QLineEdit::textEdited, this, &TFormBitEditor::AdvEditDecimalValueChange);
  connect(AdvEditHexAddress, &QLineEdit::textEdited, this, &TFormBitEditor::AdvEditHexAddressChange);
  connect(AdvEditDecimalAddress, &QLineEdit::textEdited, this, &TFormBitEditor::AdvEditDecimalAddressChange);
  connect(AdvEditHexValue, &NumberEdit::exited, this, &TFormBitEditor::AdvEditHexValueExit);
  connect(AdvEditDecimalValue, &NumberEdit::exited, this, &TFormBitEditor::AdvEditDecimalValueExit);
  connect(AdvEditHexAddress, &NumberEdit::exited, this, &TFormBitEditor::AdvEditHexAddressExit);
  connect(AdvEditDecimalAddress, &NumberEdit::exited, this, &TFormBitEditor::AdvEditDecimalAddressExit);
  for (NumberEdit* edit : {AdvEditHexValue, AdvEditDecimalValue, AdvEditHexAddress, AdvEditDecimalAddress})
    SetTextColour(edit, NormalColor);

  SetValue(0);
  SetAddress(0);
  // This comes after SetAddress(), because a change of address sets the register type too.
  SetRegisterType(RegReadWrite);
  SetAddressBits(1);
  SetDataBits(1);
  SetAddrDisplayMode(AddrEdit);
  SetShowHeaders(true);
  AdvGlowButtonRead->setEnabled(true);
  AdvGlowButtonWrite->setEnabled(true);
  updating_ = false;
  addressHint_ = LabelAddressLabel->toolTip();
  // The form is a mere holder and stays hidden; the controls come into view under the parent they
  // are given later.
  form_->hide();
  form_->setEnabled(false);
  SetInvisible(false);
  SetDisabled(false);
  ArrangeDisplay();
}

TFormBitEditor::~TFormBitEditor() {
  if (Logger)
    Logger->EnterMethod("TFormBitEditor destructor");
  // A control whose parent has already deleted it reads as null here, and deleting null does
  // nothing.
  for (const QPointer<QWidget>& control : topLevel_)
    delete control.data();
  delete form_;
  if (Logger) {
    // The exit is logged before Logger is released, as it must not be used after that.
    Logger->ExitMethod("TFormBitEditor destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

// A value wider than the data width keeps only the bits the cells show, so
// the cells, the Hex and the Dec edit read one number.
void TFormBitEditor::SetValue(std::uint16_t value) {
  const TMethodLog log(Logger, "SetValue");
  value_ = atWidth(value);
  // The original moves along, so a value set from code counts as unchanged and clears the
  // highlights. UpdateValueEdits() alone leaves the original as it was.
  originalValue_ = value_;
  UpdateValueEdits(value_);
}

// Moves only the value that changes are measured against; the cells and edits keep their numbers
// and just take new colours.
void TFormBitEditor::SetOriginalValue(std::uint16_t value) {
  const TMethodLog log(Logger, "SetOriginalValue");
  originalValue_ = value;
  SetHighlights();
}

void TFormBitEditor::SetAddress(std::uint16_t address) {
  const TMethodLog log(Logger, "SetAddress");
  AdvEditHexAddress->setNumber(address);
  AdvEditDecimalAddress->setNumber(address);
  // setNumber() raises no textEdited(), so the change handler is called by hand; it reads the hex
  // edit back into address_ and refreshes the address label.
  AdvEditHexAddressChange();
}

void TFormBitEditor::SetAddressHint(const QString& hint) {
  addressHint_ = hint;
  LabelAddressLabel->setToolTip(hint);
}

// Call this after SetAddress(), which sets the type to read-write. Besides the two buttons, the
// type decides whether the value edits and the cells take input.
void TFormBitEditor::SetRegisterType(int type) {
  const TMethodLog log(Logger, "SetRegisterType");
  registerType_ = type;
  switch (type) {
  case RegReadOnly:
    AdvGlowButtonRead->setText("Read");
    AdvGlowButtonRead->setToolTip("Read value from register");
    AdvGlowButtonRead->setEnabled(true);
    AdvGlowButtonWrite->setText("Read Only");
    AdvGlowButtonWrite->setToolTip("Register is read only, can't write");
    AdvGlowButtonWrite->setEnabled(false);
    break;
  case RegReadWrite:
  case RegWriteOnly:
    AdvGlowButtonRead->setText(type == RegReadWrite ? "Read" : "Write Only");
    AdvGlowButtonRead->setToolTip(type == RegReadWrite ? "Read value from register"
                                                       : "Register is write only, can't read");
    AdvGlowButtonRead->setEnabled(type == RegReadWrite);
    AdvGlowButtonWrite->setText("Write");
    AdvGlowButtonWrite->setToolTip("Write value to register");
    AdvGlowButtonWrite->setEnabled(true);
    break;
  default:
    // An unknown type is stored, but the buttons, edits and cells keep the state they had.
    if (Logger)
      Logger->Info("Unknown register type");
    return;
  }
  // A write-only register can still be edited, since its value has to be entered before it is
  // written.
  const bool editable = type != RegReadOnly;
  AdvEditHexValue->setEnabled(editable);
  AdvEditDecimalValue->setEnabled(editable);
  for (QPushButton* cell : PanelBit)
    cell->setEnabled(editable);
  // The buttons' texts change with the type, so the names for screen readers are taken from them
  // again.
  for (QPushButton* button : {AdvGlowButtonRead, AdvGlowButtonWrite})
    button->setAccessibleName(button->text());
}

void TFormBitEditor::SetAddressBits(int bits) {
  const TMethodLog log(Logger, "SetAddressBits");
  addressBits_ = bits;
  ArrangeDisplay();
}

void TFormBitEditor::SetDataBits(int bits) {
  const TMethodLog log(Logger, "SetDataBits");
  dataBits_ = bits;
  // The original is cut like the value. Going from 16 to 8 bits with 0x1234 in both, each becomes
  // 0x34; an original left at 0x1234 would colour the edits although no visible bit differs.
  originalValue_ = atWidth(originalValue_);
  UpdateValueEdits(value_);
  ArrangeDisplay();
}

void TFormBitEditor::SetAddrDisplayMode(int mode) {
  const TMethodLog log(Logger, "SetAddrDisplayMode");
  addrDisplayMode_ = mode;
  ArrangeDisplay();
}

void TFormBitEditor::SetShowHeaders(bool show) {
  const TMethodLog log(Logger, "SetShowHeaders", QString("SetShowHeaders (%1)").arg(trueFalse(show)));
  showHeaders_ = show;
  ArrangeDisplay();
}

// The header and address-mode rules hold here too: a level-1 register
// without headers or an editor without an address part would otherwise show
// them again when it is made visible after its layout.
void TFormBitEditor::SetInvisible(bool invisible) {
  const TMethodLog log(Logger, "SetInvisible");
  invisible_ = invisible;
  applyVisibility();
}

void TFormBitEditor::SetDisabled(bool disabled) {
  const TMethodLog log(Logger, "SetDisabled");
  disabled_ = disabled;
  // Only the outer controls are switched, and Qt disables their children with them. A child
  // disabled on its own account, such as the Write button of a read-only register, stays disabled
  // when the editor is enabled again.
  for (QWidget* control : {static_cast<QWidget*>(LabelAddress), static_cast<QWidget*>(LabelValue),
                           static_cast<QWidget*>(BevelAddress), static_cast<QWidget*>(BevelValue),
                           static_cast<QWidget*>(AdvGroupBoxAddress), static_cast<QWidget*>(AdvGroupBoxValue)})
    control->setEnabled(!disabled);
  // The address label is hidden while the editor is disabled, not greyed; applyVisibility()
  // follows the same rule.
  LabelAddressLabel->setVisible(!disabled && addrDisplayMode_ == AddrLabel);
}

void TFormBitEditor::SetParentControl(QWidget* parent) {
  const TMethodLog log(Logger, "SetParentControl");
  for (const QPointer<QWidget>& control : topLevel_)
    if (control)
      control->setParent(parent);
  // Qt hides a widget when its parent changes, so the visibility has to be applied again.
  ArrangeDisplay();
}

void TFormBitEditor::EndUpdate() {
  // The flag must be cleared first, or ArrangeDisplay() would return at once.
  updating_ = false;
  ArrangeDisplay();
}

// Places the controls from Left and Top and leaves the space they take in Width and Height. With
// 16 bits, hexadecimal stands above decimal and the cells form two rows; with 8 bits everything
// shares one row.
void TFormBitEditor::ArrangeDisplay() {
  if (updating_)
    return;
  const TMethodLog log(Logger, "ArrangeDisplay");
  applyVisibility();
  const bool sixteen = dataBits_ != 0;
  const int x = Left;
  const int y = Top;

  const int headerHeight = 14;
  // With headers the groups start 17 pixels down: 14 for the header, 2 for the bevel and 1 of
  // space.
  const int groupTop = showHeaders_ ? y + headerHeight + 2 + 1 : y;
  // The lengths fit the largest number of each width: "0xFF" and "255" for 8 bits, "0xFFFF" and
  // "65,535" for 16. They are set before fittingWidth() is called below, because it calculates
  // from them.
  AdvEditHexAddress->setMaxLength(addressBits_ == 0 ? 4 : 6);
  AdvEditDecimalAddress->setMaxLength(addressBits_ == 0 ? 3 : 6);
  AdvEditHexValue->setMaxLength(sixteen ? 6 : 4);
  AdvEditDecimalValue->setMaxLength(sixteen ? 6 : 3);

  const bool labelMode = addrDisplayMode_ == AddrLabel;
  // The edits are as wide as their longest numbers need, at least as wide
  // as the panel's usual grid gives them.
  const int addressEditWidth =
      std::max({46, AdvEditHexAddress->fittingWidth(), labelMode ? 0 : AdvEditDecimalAddress->fittingWidth()});
  // With 8 data bits the two address edits stand side by side, 3 pixels apart, so the least width
  // is 2 * 46 + 3 = 95. Stacked edits, or the label alone, need the width of one.
  const int addressWidth = sixteen || labelMode ? addressEditWidth : std::max(95, 2 * addressEditWidth + 3);
  LabelAddress->setText(sixteen || labelMode ? "Addr" : "Address");
  place(LabelHexAddress, 0, 0, addressEditWidth, 16);
  place(AdvEditHexAddress, 0, 17, addressEditWidth, 18);
  place(LabelDecimalAddress, sixteen ? 0 : addressEditWidth + 3, sixteen ? 36 : 0, addressEditWidth, 16);
  place(AdvEditDecimalAddress, sixteen ? 0 : addressEditWidth + 3, sixteen ? 53 : 17, addressEditWidth, 18);
  place(LabelAddressLabel, 0, sixteen ? 28 : 11, addressEditWidth, 16);

  const int editWidth =
      std::max({sixteen ? 46 : 32, AdvEditHexValue->fittingWidth(), AdvEditDecimalValue->fittingWidth()});
  // The value edits start at 142, just right of the cells, which end at 1 + 17 * 8 = 137. The
  // decimal edit goes below the hex edit with 16 bits and beside it with 8.
  const int decimalLeft = sixteen ? 142 : 142 + editWidth + 3;
  const int buttonsLeft = decimalLeft + editWidth + 6;
  const int valueWidth = buttonsLeft + 68 + (sixteen ? 0 : 1);
  place(LabelHexValue, 142, 0, editWidth, 16);
  place(AdvEditHexValue, 142, 17, editWidth, 18);
  place(LabelDecimalValue, decimalLeft, sixteen ? 36 : 0, editWidth, 16);
  place(AdvEditDecimalValue, decimalLeft, sixteen ? 53 : 17, editWidth, 18);
  for (int i = 0; i < 16; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // The lowest bit of each row stands on the right: bit 0 at 1 + 17 * 7 = 120, bit 7 at 1, and
    // bit 8 at 120 again in its own row.
    const int left = 1 + 17 * (7 - i % 8);
    // With 16 bits the low byte is the lower row. With 8 bits it moves to the top, where the cells
    // of the high byte also lie, hidden by applyVisibility().
    const int labelTop = i < 8 && sixteen ? 36 : 0;
    place(LabelBit[at], left, labelTop, 17, 16);
    place(PanelBit[at], left, labelTop + 17, 17, 18);
  }
  place(AdvGlowButtonRead, buttonsLeft, 0, 68, sixteen ? 34 : 17);
  place(AdvGlowButtonWrite, buttonsLeft, sixteen ? 37 : 18, 68, sixteen ? 34 : 17);

  // The height reaches the bottom of the last edits: 53 + 18 = 71 for two rows, 17 + 18 = 35 for
  // one.
  const int groupHeight = sixteen ? 71 : 35;
  // Without an address part the value group moves to the left edge.
  const int valueLeft = addrDisplayMode_ == AddrNone ? x : x + addressWidth + 6;
  place(AdvGroupBoxAddress, x, groupTop, addressWidth, groupHeight);
  place(AdvGroupBoxValue, valueLeft, groupTop, valueWidth, groupHeight);
  place(LabelAddress, x, y, addressWidth, headerHeight);
  place(BevelAddress, x, y + headerHeight, addressWidth, 2);
  place(LabelValue, valueLeft, y, valueWidth, headerHeight);
  place(BevelValue, valueLeft, y + headerHeight, valueWidth, 2);
  // The size is measured from Left and Top with one pixel to spare; 16 bits with headers give a
  // Height of 17 + 71 + 1 = 89.
  Width = valueLeft + valueWidth + 1 - x;
  Height = groupTop + groupHeight + 1 - y;
}

// Works out what is shown from the mode, the headers, the data width and the invisible and
// disabled flags together. Setters call it instead of showing single controls, so one setting does
// not bring back what another one hides.
void TFormBitEditor::applyVisibility() {
  const bool visible = !invisible_;
  const bool headers = showHeaders_ && !invisible_;
  // The range test relies on AddrNone being the lowest mode and AddrEdit the highest. With a mode
  // outside it the address controls stay as they are.
  if (addrDisplayMode_ >= AddrNone && addrDisplayMode_ <= AddrEdit) {
    const bool none = addrDisplayMode_ == AddrNone;
    const bool label = addrDisplayMode_ == AddrLabel;
    const bool edit = addrDisplayMode_ == AddrEdit;
    LabelAddress->setVisible(!none && headers);
    BevelAddress->setVisible(!none && headers);
    LabelAddressLabel->setVisible(label && visible && !disabled_);
    LabelHexAddress->setVisible(edit && visible);
    LabelDecimalAddress->setVisible(edit && visible);
    for (NumberEdit* e : {AdvEditHexAddress, AdvEditDecimalAddress}) {
      e->setVisible(edit && visible);
      e->setFocusPolicy(edit ? Qt::StrongFocus : Qt::NoFocus);
    }
    AdvGroupBoxAddress->setVisible(!none && visible);
  }
  LabelValue->setVisible(headers);
  BevelValue->setVisible(headers);
  AdvGroupBoxValue->setVisible(visible);
  for (int i = 8; i < 16; ++i) {
    LabelBit[static_cast<std::size_t>(i)]->setVisible(dataBits_ != 0 && visible);
    PanelBit[static_cast<std::size_t>(i)]->setVisible(dataBits_ != 0 && visible);
  }
}

// Spreads a number over all the views: 5 sets cells 0 and 2 to 1 and the other cells to 0, and
// both edits show it. bits_ is filled as well, because a click on a cell builds the next value
// from it.
void TFormBitEditor::UpdateValueEdits(std::uint16_t value) {
  value = atWidth(value);
  for (int i = 0; i < 16; ++i) {
    const auto at = static_cast<std::size_t>(i);
    bits_[at] = (value >> i) & 1;
    PanelBit[at]->setText(QString::number(bits_[at]));
  }
  value_ = value;
  AdvEditHexValue->setNumber(value);
  AdvEditDecimalValue->setNumber(value);
  enableWrite();
  SetHighlights();
}

void TFormBitEditor::UpdateValueEditsFromBits() {
  int value = 0;
  for (int i = 0; i < 16; ++i)
    if (bits_[static_cast<std::size_t>(i)])
      value += 1 << i;
  value_ = static_cast<std::uint16_t>(value);
  AdvEditDecimalValue->setNumber(value_);
  AdvEditHexValue->setNumber(value_);
  // setNumber() does not start the change handling, so it is called here to bring the Write button
  // and the highlights up to date.
  AdvEditHexValueChange();
}

void TFormBitEditor::PanelBitClick(QObject* sender) {
  const TMethodLog log(Logger, "PanelBitClick");
  // The sender is looked up among the cells, so a call with another object or null changes
  // nothing.
  for (QPushButton* cell : PanelBit) {
    if (cell != sender)
      continue;
    const auto bit = static_cast<std::size_t>(cell->property("Tag").toInt());
    bits_[bit] = bits_[bit] ? 0 : 1;
    cell->setText(QString::number(bits_[bit]));
    UpdateValueEditsFromBits();
    return;
  }
}

void TFormBitEditor::SetHighlights() {
  const TMethodLog log(Logger, "SetHighlights");
  // The test covers logState() too, which uses Logger without checking it.
  if (Logger) {
    Logger->InfoFmt("Value = %d", static_cast<int>(value_));
    Logger->InfoFmt("Original Value = %d", static_cast<int>(originalValue_));
    logState();
  }
  // The edits are coloured for any difference in the whole value, the cells below one by one.
  const QColor edits = value_ != originalValue_ ? HighlightColor : NormalColor;
  SetTextColour(AdvEditHexValue, edits);
  SetTextColour(AdvEditDecimalValue, edits);
  for (int i = 0; i < 16; ++i) {
    // The exclusive or leaves a 1 where a bit differs: value 5 against original 4 gives 1, so only
    // cell 0 is highlighted. The alternating background is passed again to keep the columns apart.
    const bool changed = ((value_ ^ originalValue_) >> i) & 1;
    SetTextColour(PanelBit[static_cast<std::size_t>(i)], changed ? HighlightColor : NormalColor,
                  i % 2 ? OddColor : EvenColor);
  }
}

// Logger must not be null here; the caller checks it.
void TFormBitEditor::logState() {
  Logger->InfoFmt("BitEditor Value: %d", static_cast<int>(value_));
  Logger->InfoFmt("Address:         %x", static_cast<unsigned>(address_));
  // The mask removes the alpha byte, which for an opaque colour would make the logged integer
  // negative.
  Logger->InfoFmt("Odd Color:       %d", static_cast<int>(OddColor.rgb() & 0xFFFFFF));
  Logger->InfoFmt("Even Color:      %d", static_cast<int>(EvenColor.rgb() & 0xFFFFFF));
  Logger->InfoFmt("Highlight Color: %d", static_cast<int>(HighlightColor.rgb() & 0xFFFFFF));
  Logger->InfoFmt("Normal Color:    %d", static_cast<int>(NormalColor.rgb() & 0xFFFFFF));
  Logger->InfoFmt("Show Headers:    %s", trueFalse(showHeaders_));
  Logger->InfoFmt("Addr Disp Mode:  %s", modeName(addrDisplayMode_));
  Logger->InfoFmt("Address Bits:    %s", widthName(addressBits_));
  Logger->InfoFmt("Data Bits:       %s", widthName(dataBits_));
  Logger->InfoFmt("Register Type:   %s", typeName(registerType_));
  Logger->InfoFmt("Invisible:       %s", trueFalse(invisible_));
  Logger->InfoFmt("Disabled:        %s", trueFalse(disabled_));
  Logger->InfoFmt("Address Hint:    %s", addressHint_);
}

void TFormBitEditor::enableWrite() { AdvGlowButtonWrite->setEnabled(registerType_ != RegReadOnly); }

void TFormBitEditor::beep() {
  // Beep can be replaced from outside; an empty one makes the editor silent.
  if (Beep)
    Beep();
}

// A text that is no number ends the handling without a word; the edit
// keeps what was typed until it is left.
void TFormBitEditor::valueChanged(NumberEdit* edit, const char* kind) {
  const TMethodLog log(Logger, edit == AdvEditHexValue ? "AdvEditHexValueChange" : "AdvEditDecimalValueChange");
  const std::optional<double> number = edit->number();
  if (!number)
    return;
  // The detour over qint64 is needed, as converting a double beyond 16 bits straight to uint16_t
  // is undefined.
  value_ = static_cast<std::uint16_t>(static_cast<qint64>(*number) & 0xFFFF);
  if (value_ > dataMaximum()) {
    beep();
    if (Logger)
      Logger->ErrorFmt((QString(kind) + " value (%d) out of range high on change").toUtf8().constData(),
                       static_cast<int>(value_));
    // The number is brought down to the maximum at once, and the cursor is put at the end so that
    // typing can go on.
    edit->setNumber(dataMaximum());
    SetValue(static_cast<std::uint16_t>(dataMaximum()));
    edit->end(false);
  }
  enableWrite();
  // Only the other edit is rewritten; changing the one in use would disturb the cursor and the
  // user's own spelling of the number.
  NumberEdit* other = edit == AdvEditHexValue ? AdvEditDecimalValue : AdvEditHexValue;
  other->setNumber(value_);
  SetHighlights();
}

void TFormBitEditor::valueExited(NumberEdit* edit, const char* kind) {
  const TMethodLog log(Logger, edit == AdvEditHexValue ? "AdvEditHexValueExit" : "AdvEditDecimalValueExit");
  // A text that is no number falls back to value_, the last one that could be read. The number is
  // kept at full width for the range test, so 70000 is seen as too large and not as 4464.
  qint64 value = static_cast<qint64>(edit->number().value_or(value_));
  if (value > dataMaximum() || value < 0) {
    beep();
    if (Logger)
      Logger->ErrorFmt((QString(kind) + " value (%lld) out of range high on exit").toUtf8().constData(),
                       static_cast<long long>(value));
    value = dataMaximum();
  }
  // Rewrites both edits in their standard form and brings bits_ and the cells in line with what
  // was typed. The original stays, so a changed value remains highlighted.
  UpdateValueEdits(static_cast<std::uint16_t>(value));
}

void TFormBitEditor::addressChanged(NumberEdit* edit, const char* kind) {
  const TMethodLog log(Logger, edit == AdvEditHexAddress ? "AdvEditHexAddressChange" : "AdvEditDecimalAddressChange");
  const std::optional<double> number = edit->number();
  if (!number)
    return;
  address_ = static_cast<std::uint16_t>(static_cast<qint64>(*number) & 0xFFFF);
  if (address_ > addressMaximum()) {
    beep();
    if (Logger)
      Logger->ErrorFmt((QString(kind) + " address (%d) out of range high on change").toUtf8().constData(),
                       static_cast<int>(address_));
    edit->setNumber(addressMaximum());
    // SetAddress() enters the change handling again, this time with an address in range, so the
    // nesting ends after one step.
    SetAddress(static_cast<std::uint16_t>(addressMaximum()));
    edit->end(false);
  }
  // A new address starts as read-write, which also unlocks the value edits and cells after a
  // read-only register. A caller that knows better sets the type afterwards.
  SetRegisterType(RegReadWrite);
  NumberEdit* other = edit == AdvEditHexAddress ? AdvEditDecimalAddress : AdvEditHexAddress;
  other->setNumber(address_);
  // The label has four digits for both address widths, so 0x1A shows as "0x001A". Only the digits
  // are made upper-case; the "0x" is joined on afterwards.
  LabelAddressLabel->setText("0x" + QString("%1").arg(address_, 4, 16, QChar('0')).toUpper());
  SetHighlights();
}

void TFormBitEditor::addressExited(NumberEdit* edit, const char* kind) {
  const TMethodLog log(Logger, edit == AdvEditHexAddress ? "AdvEditHexAddressExit" : "AdvEditDecimalAddressExit");
  // As with the value, a text that is no number gives back the last address read.
  qint64 address = static_cast<qint64>(edit->number().value_or(address_));
  if (address > addressMaximum() || address < 0) {
    beep();
    if (Logger)
      Logger->ErrorFmt((QString(kind) + " address (%lld) out of range high on exit").toUtf8().constData(),
                       static_cast<long long>(address));
    address = addressMaximum();
  }
  // Going through SetAddress() rewrites both edits and repeats the change handling, including the
  // register type.
  SetAddress(static_cast<std::uint16_t>(address));
}

void TFormBitEditor::AdvGlowButtonReadClick() {
  const TMethodLog log(Logger, "AdvGlowButtonReadClick");
  // The handler receives the editor itself; value_ is not touched here.
  if (OnReadRequest)
    OnReadRequest(this);
}

void TFormBitEditor::AdvGlowButtonWriteClick() {
  const TMethodLog log(Logger, "AdvGlowButtonWriteClick");
  // Only a handler that returns true confirms the write. Otherwise the original stays and the
  // changed bits remain highlighted as not yet written.
  if (!OnWriteRequest || !OnWriteRequest(this))
    return;
  SetOriginalValue(value_);
}
