// The control-definition helpers a device script calls. The texts and the
// combo-box lists of a definition handled here belong to the definition:
// each is a heap copy made here and released here.
#include "krdll/api/script_dll_functions.h"
#include "krdll/log/Debug_Log.h"
#include "krdll/log/Debug_Log_Dumps.h"
#include "krdll/scripts/Script_Gui_Lists.h"
#include "krdll/scripts/Script_Input_Check.h"

#include <cstring>
#include <new>

namespace {

using Check = Script_Input_Check;

Debug_Log_Line log_line() { return Debug_Log::instance().stream(KR_DEBUG_MODULE_SCRIPT); }

// A new copy of a checked text, or null when memory ran out (logged).
KrString copy_text(const char* function, const char* str) {
  // str must not be null; callers pass texts they have tested. The extra byte and the memcpy of
  // length + 1 take the terminator along: "Gain" occupies 5 bytes. The array form of new is what
  // release() and its delete[] rely on.
  const std::size_t length = std::strlen(str);
  char* copy = new (std::nothrow) char[length + 1];
  if (!copy) {
    Check::refuse(function, "out of memory", INTERFACE_RET_ERROR_INTERNAL);
    return nullptr;
  }
  std::memcpy(copy, str, length + 1);
  return copy;
}

// The text members of the API's records lie on 4-byte boundaries only (the
// records are packed so), and so may a member a script hands over: they are
// read and written bytewise through their address.
KrString load(const void* slot) {
  KrString value;
  std::memcpy(&value, slot, sizeof value);
  return value;
}

void store(void* slot, KrString value) { std::memcpy(slot, &value, sizeof value); }

// The slot must hold null or a text from copy_text. delete[] ignores null, and the null stored
// afterwards makes a repeated release do nothing.
void release(void* slot) {
  delete[] load(slot);
  store(slot, nullptr);
}

// Texts compare by content; two absent texts are equal. Reading stops after
// the longest text a script may hand over.
bool same_text(const char* a, const char* b) {
  // An absent text and an empty one count as different. The limit is one more than the longest
  // text so that the terminator of a full-length text is compared too: with a longest length of 5,
  // "abcde" and "abcdef" differ at the sixth character.
  if (!a || !b)
    return a == b;
  return std::strncmp(a, b, Check::max_text_length + 1) == 0;
}

// Copies one text member of a definition: an absent source text leaves the
// member absent too.
bool copy_member(void* slot, const char* str) {
  // script_gui_reallocate_string expects a text, so null is dealt with here. Otherwise it does the
  // work: an equal text keeps its buffer, a different one is replaced.
  if (!str) {
    release(slot);
    return true;
  }
  return script_gui_reallocate_string(static_cast<KrString*>(slot), str) == INTERFACE_RET_OK;
}

// Releases the caption, hint and units of a control with a unit.
template <typename Definition> void release_captioned(Definition& d) {
  release(&d.Caption), release(&d.Hint), release(&d.Units);
}

// Type selects which record is released, so it must still be the one under which the texts were
// stored. A zero-filled definition holds null texts and lists, so releasing it frees nothing.
void release_strings(KrControlDefinition& d) {
  switch (d.Type) {
  case KrNumericEdit:
    release_captioned(d.NumericEdit);
    break;
  case KrSpinEdit:
    release_captioned(d.SpinEdit);
    break;
  case KrComboBox: {
    KrComboBoxDefinition& box = d.ComboBox;
    release_captioned(box);
    if (box.ItemCount == 0)
      break;
    if (box.ItemList)
      for (KrWord i = 0; i < box.ItemCount; ++i)
        release(&box.ItemList[i]);
    delete[] box.ItemList;
    delete[] box.Values;
    box.ItemList = nullptr;
    box.Values = nullptr;
    break;
  }
  case KrButton:
    release(&d.Button.Caption), release(&d.Button.Hint);
    break;
  case KrText:
    release(&d.Text.Text);
    break;
  case KrCheckbox:
    release(&d.CheckBox.Caption), release(&d.CheckBox.Hint);
    break;
  case KrRadioButton:
    release(&d.RadioButton.Caption), release(&d.RadioButton.Hint);
    break;
  case KrSlider:
    release_captioned(d.Slider);
    break;
  case KrLevel1Register:
    release(&d.Level1Register.Hint);
    break;
  default:
    break;
  }
}

// Walks two definitions field by field and keeps the name of the first
// field that differs.
class Difference {
public:
  explicit Difference(const char* kind) : kind_(kind) {}

  // By value: the fields of the packed records may lie off their alignment.
  template <typename T> Difference& value(const char* name, T a, T b) {
    // The first difference wins and later calls in the chain change nothing, so the order of the
    // calls decides which field is logged. A floating-point NaN counts as different even from
    // itself.
    if (!found_ && !(a == b))
      found_ = name;
    return *this;
  }
  Difference& text(const char* name, const char* a, const char* b) {
    if (!found_ && !same_text(a, b))
      found_ = name;
    return *this;
  }
  // A difference that is logged without a field name.
  Difference& unnamed(bool differs) {
    if (!found_ && differs)
      found_ = "";
    return *this;
  }
  bool found() const { return found_ != nullptr; }
  // "<kind>.<field>", or nothing for an unnamed difference.
  void write(std::ostream& out) const {
    if (found_ && *found_)
      out << kind_ << found_;
  }

private:
  const char* kind_;
  const char* found_ = nullptr;
};

void compare_items(Difference& diff, const KrComboBoxDefinition& a, const KrComboBoxDefinition& b) {
  // Runs after ItemCount has been compared: without a difference so far both counts are equal, so
  // a.ItemCount bounds b's lists too.
  if (diff.found())
    return;
  // With a list missing, the entries cannot be walked and the pointers decide: two null pointers
  // match, a null and a non-null one differ.
  if (!a.ItemList || !b.ItemList || !a.Values || !b.Values) {
    diff.unnamed(a.ItemList != b.ItemList || a.Values != b.Values);
    return;
  }
  for (KrWord i = 0; i < a.ItemCount && !diff.found(); ++i)
    diff.unnamed(!same_text(a.ItemList[i], b.ItemList[i]) || a.Values[i] != b.Values[i]);
}

// The fields a highlightable control starts with, compared in their order.
template <typename Definition> Difference& highlightable(Difference& diff, const Definition& a, const Definition& b) {
  return diff.text("Caption", a.Caption, b.Caption)
      .text("Hint", a.Hint, b.Hint)
      .value("Highlighted", a.Highlighted, b.Highlighted)
      .value("Enabled", a.Enabled, b.Enabled);
}

// The range a numeric control's value lies in, and the value.
template <typename Definition> Difference& ranged(Difference& diff, const Definition& a, const Definition& b) {
  return diff.value("Min", a.Min, b.Min).value("Max", a.Max, b.Max).value("Value", a.Value, b.Value);
}

Difference compare(const KrControlDefinition& d1, const KrControlDefinition& d2) {
  // Different types stop here, because the switch reads the same record from both definitions and
  // so needs one common type.
  if (d1.Type != d2.Type)
    return Difference("").value("Type", d1.Type, d2.Type);
  switch (d1.Type) {
  case KrNumericEdit: {
    const KrNumericEditDefinition &a = d1.NumericEdit, &b = d2.NumericEdit;
    Difference diff("NumericEdit.");
    return ranged(highlightable(diff, a, b), a, b)
        .value("DecimalPlaces", a.DecimalPlaces, b.DecimalPlaces)
        .value("Type", a.Type, b.Type)
        .text("Units", a.Units, b.Units);
  }
  case KrSpinEdit: {
    const KrSpinEditDefinition &a = d1.SpinEdit, &b = d2.SpinEdit;
    Difference diff("SpinEdit.");
    return ranged(highlightable(diff, a, b), a, b)
        .value("Increment", a.Increment, b.Increment)
        .value("DecimalPlaces", a.DecimalPlaces, b.DecimalPlaces)
        .value("Type", a.Type, b.Type)
        .text("Units", a.Units, b.Units);
  }
  case KrComboBox: {
    const KrComboBoxDefinition &a = d1.ComboBox, &b = d2.ComboBox;
    Difference diff("ComboBox.");
    highlightable(diff, a, b)
        .value("ItemCount", a.ItemCount, b.ItemCount)
        .value("ItemSelected", a.ItemSelected, b.ItemSelected)
        .text("Units", a.Units, b.Units);
    compare_items(diff, a, b);
    return diff;
  }
  case KrButton: {
    const KrButtonDefinition &a = d1.Button, &b = d2.Button;
    return Difference("Button.")
        .text("Caption", a.Caption, b.Caption)
        .text("Hint", a.Hint, b.Hint)
        .value("Enabled", a.Enabled, b.Enabled);
  }
  case KrText:
    return Difference("Text.")
        .text("Text", d1.Text.Text, d2.Text.Text)
        .value("Enabled", d1.Text.Enabled, d2.Text.Enabled);
  case KrCheckbox: {
    const KrCheckBoxDefinition &a = d1.CheckBox, &b = d2.CheckBox;
    Difference diff("CheckBox.");
    return highlightable(diff, a, b).value("Checked", a.Checked, b.Checked);
  }
  // The group number is compared but not which button is checked. That matches copy(), which
  // leaves that state to the receiver.
  case KrRadioButton: {
    const KrRadioButtonDefinition &a = d1.RadioButton, &b = d2.RadioButton;
    Difference diff("RadioButton.");
    return highlightable(diff, a, b).value("GroupNumber", a.GroupNumber, b.GroupNumber);
  }
  case KrSlider: {
    const KrSliderDefinition &a = d1.Slider, &b = d2.Slider;
    Difference diff("Slider.");
    diff.text("Caption", a.Caption, b.Caption).text("Hint", a.Hint, b.Hint).value("Enabled", a.Enabled, b.Enabled);
    return ranged(diff, a, b).value("Width", a.Width, b.Width).text("Units", a.Units, b.Units);
  }
  // The register's action is not part of the comparison, as it is not part of copy(); two
  // registers that differ in that alone count as equal.
  case KrLevel1Register: {
    const KrLevel1RegisterDefinition &a = d1.Level1Register, &b = d2.Level1Register;
    return Difference("Level1Register.")
        .text("Hint", a.Hint, b.Hint)
        .value("Address", a.Address, b.Address)
        .value("Value", a.Value, b.Value)
        .value("DataWidth", a.DataWidth, b.DataWidth)
        .value("AddressWidth", a.AddressWidth, b.AddressWidth)
        .value("RegisterType", a.RegisterType, b.RegisterType);
  }
  default:
    return Difference("");
  }
}

// Gives a combo box item lists of count entries: lists of another size (the
// definition's own, as every list handled here) are released and made anew
// with empty entries.
bool fit_items(KrComboBoxDefinition& box, KrWord count) {
  // Lists of the right size are kept, so copy_combo can leave unchanged texts in their buffers.
  // Going from 3 entries to 5 releases the 3 texts and makes 5 null entries and 5 zero values.
  if (box.ItemCount == count && (count == 0 || (box.ItemList && box.Values)))
    return true;
  // The trailing parentheses zero the arrays; the null entries are what copy_member needs when it
  // looks at the old text of a slot. Both arrays are made before an old one is released, so when
  // memory runs out the box stays as it was.
  char** items = new (std::nothrow) char*[count]();
  KrWord* values = new (std::nothrow) KrWord[count]();
  if (!items || !values) {
    delete[] items;
    delete[] values;
    Check::refuse("script_gui_copy_def", "out of memory", INTERFACE_RET_ERROR_INTERNAL);
    return false;
  }
  if (box.ItemList)
    for (KrWord i = 0; i < box.ItemCount; ++i)
      release(&box.ItemList[i]);
  delete[] box.ItemList;
  delete[] box.Values;
  box.ItemList = items;
  box.Values = values;
  box.ItemCount = count;
  return true;
}

// Tests the source lists before touching the target. After that a failure stops midway and leaves
// earlier members already updated; the target's texts are still its own or null.
bool copy_combo(KrComboBoxDefinition& to, const KrComboBoxDefinition& from) {
  const char* const function = "script_gui_copy_def";
  if (!Check::array(function, from.ItemList, from.ItemCount, "new_def->ComboBox.ItemList") ||
      !Check::array(function, from.Values, from.ItemCount, "new_def->ComboBox.Values"))
    return false;
  if (!copy_member(&to.Caption, from.Caption) || !copy_member(&to.Hint, from.Hint))
    return false;
  to.Highlighted = from.Highlighted;
  to.Enabled = from.Enabled;
  to.ItemSelected = from.ItemSelected;
  if (!copy_member(&to.Units, from.Units) || !fit_items(to, from.ItemCount))
    return false;
  for (KrWord i = 0; i < from.ItemCount; ++i) {
    if (!copy_member(&to.ItemList[i], from.ItemList[i]))
      return false;
    to.Values[i] = from.Values[i];
  }
  return true;
}

// Copies the caption, hint and units of a control with a unit, in that order.
template <typename Definition> bool copy_captioned(Definition& to, const Definition& from) {
  return copy_member(&to.Caption, from.Caption) && copy_member(&to.Hint, from.Hint) &&
         copy_member(&to.Units, from.Units);
}

// Goes by the receiver's type and does not write it, so the caller must have made sure both types
// are equal. Outside the combo box the plain fields are set before the texts, so a text that
// cannot be copied leaves the new numbers in place.
bool copy(KrControlDefinition& to, const KrControlDefinition& from) {
  switch (to.Type) {
  case KrNumericEdit: {
    KrNumericEditDefinition& a = to.NumericEdit;
    const KrNumericEditDefinition& b = from.NumericEdit;
    a.Min = b.Min, a.Max = b.Max, a.Value = b.Value, a.DecimalPlaces = b.DecimalPlaces, a.Type = b.Type;
    a.Highlighted = b.Highlighted, a.Enabled = b.Enabled;
    return copy_captioned(a, b);
  }
  case KrSpinEdit: {
    KrSpinEditDefinition& a = to.SpinEdit;
    const KrSpinEditDefinition& b = from.SpinEdit;
    a.Min = b.Min, a.Max = b.Max, a.Value = b.Value, a.Increment = b.Increment, a.DecimalPlaces = b.DecimalPlaces;
    a.Type = b.Type, a.Highlighted = b.Highlighted, a.Enabled = b.Enabled;
    return copy_captioned(a, b);
  }
  case KrComboBox:
    Debug_Log::instance().output() << to;
    return copy_combo(to.ComboBox, from.ComboBox);
  case KrButton:
    to.Button.Enabled = from.Button.Enabled;
    return copy_member(&to.Button.Caption, from.Button.Caption) && copy_member(&to.Button.Hint, from.Button.Hint);
  case KrText:
    to.Text.Enabled = from.Text.Enabled;
    return copy_member(&to.Text.Text, from.Text.Text);
  case KrCheckbox: {
    KrCheckBoxDefinition& a = to.CheckBox;
    const KrCheckBoxDefinition& b = from.CheckBox;
    a.Checked = b.Checked, a.Enabled = b.Enabled, a.Highlighted = b.Highlighted;
    return copy_member(&a.Caption, b.Caption) && copy_member(&a.Hint, b.Hint);
  }
  case KrRadioButton: {
    // Which button of a group is checked stays the receiver's own.
    KrRadioButtonDefinition& a = to.RadioButton;
    const KrRadioButtonDefinition& b = from.RadioButton;
    a.GroupNumber = b.GroupNumber, a.Enabled = b.Enabled, a.Highlighted = b.Highlighted;
    return copy_member(&a.Caption, b.Caption) && copy_member(&a.Hint, b.Hint);
  }
  case KrSlider: {
    KrSliderDefinition& a = to.Slider;
    const KrSliderDefinition& b = from.Slider;
    a.Min = b.Min, a.Max = b.Max, a.Value = b.Value, a.Width = b.Width, a.Enabled = b.Enabled;
    return copy_member(&a.Units, b.Units) && copy_member(&a.Caption, b.Caption) && copy_member(&a.Hint, b.Hint);
  }
  case KrLevel1Register: {
    // The register's action stays the receiver's own.
    KrLevel1RegisterDefinition& a = to.Level1Register;
    const KrLevel1RegisterDefinition& b = from.Level1Register;
    a.Address = b.Address, a.Value = b.Value, a.DataWidth = b.DataWidth, a.AddressWidth = b.AddressWidth;
    a.RegisterType = b.RegisterType;
    return copy_member(&a.Hint, b.Hint);
  }
  // An unhandled type copies nothing and still succeeds, in line with compare(), which finds no
  // difference there.
  default:
    return true;
  }
}

} // namespace

// Zeroing makes the text and list pointers null, the state that release() and
// script_gui_reallocate_string need in an unused member. It belongs before the other helpers, and
// not on definitions that already hold texts: their pointers would be lost.
Interface_Ret script_gui_init_defs(KrWord num_defs, KrControlDefinition* def_array) {
  if (!Check::array("script_gui_init_defs", def_array, num_defs, "def_array"))
    return INTERFACE_RET_ERROR;
  if (num_defs)
    std::memset(static_cast<void*>(def_array), 0, sizeof(KrControlDefinition) * num_defs);
  return INTERFACE_RET_OK;
}

// Releases what the definitions hold, not the array itself, which stays the caller's. The released
// texts are null afterwards, while Type and the numbers remain.
Interface_Ret script_gui_fini_defs(KrWord num_defs, KrControlDefinition* def_array) {
  if (!Check::array("script_gui_fini_defs", def_array, num_defs, "def_array"))
    return INTERFACE_RET_ERROR;
  for (KrWord i = 0; i < num_defs; ++i)
    release_strings(def_array[i]);
  return INTERFACE_RET_OK;
}

// The member's old pointer is overwritten without being read, so the member should hold no text
// yet; script_gui_reallocate_string is the one that replaces a text.
Interface_Ret script_gui_allocate_string(KrString* member, const char* str) {
  if (!Check::present("script_gui_allocate_string", member, "member") ||
      !Check::text("script_gui_allocate_string", str, "str"))
    return INTERFACE_RET_ERROR;
  const KrString copy = copy_text("script_gui_allocate_string", str);
  if (!copy)
    return INTERFACE_RET_ERROR_INTERNAL;
  store(member, copy);
  return INTERFACE_RET_OK;
}

Interface_Ret script_gui_deallocate_string(KrString* member) {
  if (!Check::present("script_gui_deallocate_string", member, "member"))
    return INTERFACE_RET_ERROR;
  release(member);
  return INTERFACE_RET_OK;
}

Interface_Ret script_gui_reallocate_string(KrString* member, const char* str) {
  if (!Check::present("script_gui_reallocate_string", member, "member") ||
      !Check::text("script_gui_reallocate_string", str, "str"))
    return INTERFACE_RET_ERROR;
  const KrString held = load(member);
  if (held && same_text(held, str))
    return INTERFACE_RET_OK;
  // The copy is made before the old text is released, for two reasons: str may point into the held
  // text, as when "Gain A" is replaced by its own last letter, and when memory runs out the member
  // keeps its old text.
  const KrString copy = copy_text("script_gui_reallocate_string", str);
  if (!copy)
    return INTERFACE_RET_ERROR_INTERNAL;
  delete[] held;
  store(member, copy);
  return INTERFACE_RET_OK;
}

// Makes the lists that script_gui_combobox_add_item fills. The old list pointers are overwritten
// unread, so the box should hold none yet.
Interface_Ret script_gui_combobox_create_list(KrComboBoxDefinition* combobox, KrWord item_count) {
  const char* const function = "script_gui_combobox_create_list";
  if (!Check::present(function, combobox, "combobox"))
    return INTERFACE_RET_ERROR;
  if (item_count > Check::max_count)
    return Check::refuse(function, "item_count out of range", INTERFACE_RET_ERROR);
  // Null entries and zero values: an item that is not filled later compares as absent and releases
  // as nothing.
  char** items = new (std::nothrow) char*[item_count]();
  KrWord* values = new (std::nothrow) KrWord[item_count]();
  if (!items || !values) {
    delete[] items;
    delete[] values;
    return Check::refuse(function, "out of memory", INTERFACE_RET_ERROR_INTERNAL);
  }
  combobox->ItemCount = item_count;
  combobox->ItemList = items;
  combobox->Values = values;
  return INTERFACE_RET_OK;
}

// Fills an existing entry and does not lengthen the list: after a create with item_count 3,
// indexes 0 to 2 are accepted and 3 is refused.
Interface_Ret script_gui_combobox_add_item(KrComboBoxDefinition* combobox, KrWord item_index, const char* item_name,
                                           KrWord item_value) {
  const char* const function = "script_gui_combobox_add_item";
  if (!Check::present(function, combobox, "combobox"))
    return INTERFACE_RET_ERROR;
  if (item_index >= combobox->ItemCount)
    return INTERFACE_RET_ERROR;
  if (!Check::present(function, combobox->ItemList, "combobox->ItemList") ||
      !Check::present(function, combobox->Values, "combobox->Values") || !Check::text(function, item_name, "item_name"))
    return INTERFACE_RET_ERROR;
  const KrString copy = copy_text(function, item_name);
  if (!copy)
    return INTERFACE_RET_ERROR_INTERNAL;
  combobox->ItemList[item_index] = copy;
  combobox->Values[item_index] = item_value;
  return INTERFACE_RET_OK;
}

// The outcome is in *different; the return value says whether the comparison took place. After a
// refusal *different is not written, so it must not be read then.
Interface_Ret script_gui_defs_different(const KrControlDefinition* def1, const KrControlDefinition* def2,
                                        KrWord* different) {
  if (!different)
    return INTERFACE_RET_ERROR;
  if (!Check::present("script_gui_defs_different", def1, "def1") ||
      !Check::present("script_gui_defs_different", def2, "def2") ||
      !Script_Gui_Lists::plausible("script_gui_defs_different", *def1, "def1") ||
      !Script_Gui_Lists::plausible("script_gui_defs_different", *def2, "def2"))
    return INTERFACE_RET_ERROR;
  *different = 0;
  log_line() << "def1:" << *def1 << '\n';
  log_line() << "def2:" << *def2 << '\n';
  const Difference diff = compare(*def1, *def2);
  // One line object collects the pieces, so they form a single log line. Its prefix differs from
  // this function's name, which matters when searching the log.
  Debug_Log_Line line = log_line();
  line << "script_helper_defs_different:";
  if (diff.found()) {
    *different = 1;
    diff.write(line);
  } else {
    line << " defs the same";
  }
  line << '\n';
  return INTERFACE_RET_OK;
}

// old_def is tested as strictly as new_def because its texts and lists are released or rewritten
// in place; it must come from script_gui_init_defs or already hold its own copies.
Interface_Ret script_gui_copy_def(KrControlDefinition* old_def, const KrControlDefinition* new_def) {
  if (!Check::present("script_gui_copy_def", old_def, "old_def") ||
      !Check::present("script_gui_copy_def", new_def, "new_def") ||
      !Script_Gui_Lists::plausible("script_gui_copy_def", *old_def, "old_def") ||
      !Script_Gui_Lists::plausible("script_gui_copy_def", *new_def, "new_def"))
    return INTERFACE_RET_ERROR;
  // A definition copied onto itself is already right, and returning here keeps the copy code from
  // reading what it is rewriting.
  if (old_def == new_def)
    return INTERFACE_RET_OK;
  // copy() picks the record by old_def->Type, so unequal types would read new_def as the wrong
  // kind.
  if (old_def->Type != new_def->Type) {
    log_line() << "script_gui_copy_def: control definition types are different.\n";
    log_line() << "This is fatal error.";
    Debug_Log::instance().output() << '\n';
    return INTERFACE_RET_ERROR;
  }
  // A refused list and a lack of memory both come back as INTERFACE_RET_ERROR here; the finer code
  // is not passed on. old_def may then be partly updated.
  return copy(*old_def, *new_def) ? INTERFACE_RET_OK : INTERFACE_RET_ERROR;
}
