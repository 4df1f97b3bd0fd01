/*
 * Copies a control definition in two passes: first the whole record byte by byte, then the texts
 * and lists of the types listed in the switch. Between the passes the pointers still lead to the
 * script's memory; the switch then swaps them for pointers into texts_, items_ and values_. The
 * definition therefore points into this object and must not be used after it.
 */
#include "krdll/scripts/Control_Definition_Copy.h"

#include <algorithm>
#include <cstring>

namespace {

// Points a control's caption and hint at copies made by own.
template <typename Definition, typename Own> void own_captioned(Definition& d, Own own) {
  d.Caption = own(d.Caption);
  d.Hint = own(d.Hint);
}

// The same for a control with a unit, and its units.
template <typename Definition, typename Own> void own_captioned_units(Definition& d, Own own) {
  own_captioned(d, own);
  d.Units = own(d.Units);
}

} // namespace

Control_Definition_Copy::Control_Definition_Copy(const KrControlDefinition* source) {
  if (!source)
    return;
  present_ = true;
  std::memcpy(&definition_, source, sizeof definition_);
  const auto owner = [this](const char* text) { return own(text); };
  switch (definition_.Type) {
  case KrNumericEdit:
    own_captioned_units(definition_.NumericEdit, owner);
    break;
  case KrSpinEdit:
    own_captioned_units(definition_.SpinEdit, owner);
    break;
  case KrComboBox: {
    KrComboBoxDefinition& box = definition_.ComboBox;
    own_captioned_units(box, owner);
    const KrWord count = box.ItemCount;
    if (box.ItemList) {
      // The source list must hold ItemCount entries. A null entry stays null, because own passes
      // null through.
      items_ = std::make_unique<char*[]>(count);
      for (KrWord i = 0; i < count; ++i) {
        items_[i] = box.ItemList[i];
        items_[i] = own(items_[i]);
      }
      box.ItemList = items_.get();
    }
    if (box.Values) {
      values_ = std::make_unique<KrWord[]>(count);
      std::copy(box.Values, box.Values + count, values_.get());
      box.Values = values_.get();
    }
    break;
  }
  case KrButton:
    own_captioned(definition_.Button, owner);
    break;
  case KrText:
    definition_.Text.Text = own(definition_.Text.Text);
    break;
  case KrCheckbox:
    own_captioned(definition_.CheckBox, owner);
    break;
  case KrRadioButton:
    own_captioned(definition_.RadioButton, owner);
    break;
  case KrSlider:
    own_captioned_units(definition_.Slider, owner);
    break;
  case KrLevel1Register:
    definition_.Level1Register.Hint = own(definition_.Level1Register.Hint);
    break;
  default:
    break;
  }
}

KrString Control_Definition_Copy::own(const char* text) {
  if (!text)
    return nullptr;
  const std::size_t length = std::strlen(text);
  // The extra byte is the terminator: "Gain" takes 5.
  auto copy = std::make_unique<char[]>(length + 1);
  std::memcpy(copy.get(), text, length + 1);
  KrString owned = copy.get();
  // Growing texts_ moves the owning pointers, not the character arrays, so pointers handed out
  // earlier stay valid.
  texts_.push_back(std::move(copy));
  return owned;
}
