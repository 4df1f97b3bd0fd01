/*
 * Copies a control definition together with the texts and arrays it points to. The constructor
 * copies the structure byte for byte, then swaps the text, item and value pointers of the member
 * chosen by Type for pointers to storage this object owns; own() does that for the texts.
 */
#include "boardlib/scripts/Control_Definition_Copy.h"

#include <algorithm>
#include <cstring>

Control_Definition_Copy::Control_Definition_Copy(const KrControlDefinition* source) {
  // A null source returns before present_ is set, so an absent definition can be told from a
  // copied one.
  if (!source)
    return;
  present_ = true;
  std::memcpy(&definition_, source, sizeof definition_);
  switch (definition_.Type) {
  case KrNumericEdit:
    definition_.NumericEdit.Caption = own(definition_.NumericEdit.Caption);
    definition_.NumericEdit.Hint = own(definition_.NumericEdit.Hint);
    definition_.NumericEdit.Units = own(definition_.NumericEdit.Units);
    break;
  case KrSpinEdit:
    definition_.SpinEdit.Caption = own(definition_.SpinEdit.Caption);
    definition_.SpinEdit.Hint = own(definition_.SpinEdit.Hint);
    definition_.SpinEdit.Units = own(definition_.SpinEdit.Units);
    break;
  case KrComboBox: {
    KrComboBoxDefinition& box = definition_.ComboBox;
    box.Caption = own(box.Caption);
    box.Hint = own(box.Hint);
    box.Units = own(box.Units);
    const KrWord count = box.ItemCount;
    // ItemCount sizes both arrays, and a null array stays null.
    if (box.ItemList) {
      items_ = std::make_unique<char*[]>(count);
      // box.ItemList still points to the source's array during this loop; it is switched to items_
      // only after the last item is read.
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
    definition_.Button.Caption = own(definition_.Button.Caption);
    definition_.Button.Hint = own(definition_.Button.Hint);
    break;
  case KrText:
    definition_.Text.Text = own(definition_.Text.Text);
    break;
  case KrCheckbox:
    definition_.CheckBox.Caption = own(definition_.CheckBox.Caption);
    definition_.CheckBox.Hint = own(definition_.CheckBox.Hint);
    break;
  case KrRadioButton:
    definition_.RadioButton.Caption = own(definition_.RadioButton.Caption);
    definition_.RadioButton.Hint = own(definition_.RadioButton.Hint);
    break;
  case KrSlider:
    definition_.Slider.Caption = own(definition_.Slider.Caption);
    definition_.Slider.Hint = own(definition_.Slider.Hint);
    definition_.Slider.Units = own(definition_.Slider.Units);
    break;
  case KrLevel1Register:
    definition_.Level1Register.Hint = own(definition_.Level1Register.Hint);
    break;
  default:
    break;
  }
}

// Returns a private copy that lives as long as texts_ holds it; null stays null.
KrString Control_Definition_Copy::own(const char* text) {
  if (!text)
    return nullptr;
  const std::size_t length = std::strlen(text);
  auto copy = std::make_unique<char[]>(length + 1);
  std::memcpy(copy.get(), text, length + 1);
  KrString owned = copy.get();
  // Growing texts_ moves only the unique_ptrs, so the character arrays, and the pointers already
  // handed out, stay where they are.
  texts_.push_back(std::move(copy));
  return owned;
}
