// The control-definition helpers scripts call: owned texts and item lists,
// field-by-field comparison with the name of the first difference, and
// copies within one control kind.
#include "krdll/api/script_dll_interface.h"
#include "tests/support/DebugLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kr::test::DebugLogCapture;

// The definitions are packed records: their pointer members are compared by
// value (EXPECT_TRUE), never bound to a reference.

// A definition of one kind whose texts and lists were made by the helpers;
// released again at the end.
struct Owned {
  KrControlDefinition def{};
  // Type is set after the initialisation, which zeroes the whole record and would otherwise wipe
  // it.
  explicit Owned(KrRegisterControl type) {
    script_gui_init_defs(1, &def);
    def.Type = type;
  }
  // The release goes by def.Type, so Type must still name the kind whose members were filled when
  // the object ends.
  ~Owned() { script_gui_fini_defs(1, &def); }
  // A copied record would hold the same text pointers, and both destructors would release them.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

// The lists are created for the full item count first, because add_item only fills an index that
// already exists. A failed assertion here leaves this helper but not the test that called it.
void fill_combo(KrComboBoxDefinition& box, const std::vector<std::pair<const char*, KrWord>>& items) {
  ASSERT_EQ(script_gui_combobox_create_list(&box, items.size()), INTERFACE_RET_OK);
  for (std::size_t i = 0; i < items.size(); ++i)
    ASSERT_EQ(script_gui_combobox_add_item(&box, i, items[i].first, items[i].second), INTERFACE_RET_OK);
  script_gui_allocate_string(&box.Caption, "Mode");
  script_gui_allocate_string(&box.Hint, "mode");
  script_gui_allocate_string(&box.Units, "");
}

// Returns the comparison's last log line without the module prefix, for example
// "script_helper_defs_different:Slider.Width", and passes the result flag back through different.
std::string difference_line(const KrControlDefinition& a, const KrControlDefinition& b, KrWord& different) {
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  EXPECT_EQ(script_gui_defs_different(&a, &b, &different), INTERFACE_RET_OK);
  const std::string text = log.text();
  const std::size_t at = text.rfind(":SCRIPT:script_helper_defs_different:");
  if (at == std::string::npos)
    return "(no line)";
  // Skips only ":SCRIPT:", so the function name stays in the returned text and is part of what the
  // cases compare.
  const std::size_t start = at + std::string(":SCRIPT:").size();
  return text.substr(start, text.find('\n', start) - start);
}

TEST(Script_Gui_Functions, StringsAreOwnedCopiesAndAnEqualTextIsKept) {
  char source[] = "Gain";
  KrString member = nullptr;
  ASSERT_EQ(script_gui_allocate_string(&member, source), INTERFACE_RET_OK);
  ASSERT_NE(member, source);
  // Changing the source after the call shows that the member does not share its storage.
  source[0] = 'X';
  EXPECT_STREQ(member, "Gain");
  const KrString kept = member;
  // An equal text leaves the pointer alone, so pointers to it taken earlier stay valid. A
  // different text replaces the string, and an old pointer must not be used after that.
  ASSERT_EQ(script_gui_reallocate_string(&member, "Gain"), INTERFACE_RET_OK);
  EXPECT_EQ(member, kept) << "the very same string";
  ASSERT_EQ(script_gui_reallocate_string(&member, "Offset"), INTERFACE_RET_OK);
  EXPECT_STREQ(member, "Offset");
  ASSERT_EQ(script_gui_deallocate_string(&member), INTERFACE_RET_OK);
  EXPECT_EQ(member, nullptr);
  ASSERT_EQ(script_gui_reallocate_string(&member, "New"), INTERFACE_RET_OK) << "a null member receives a copy";
  EXPECT_STREQ(member, "New");
  script_gui_deallocate_string(&member);
}

TEST(Script_Gui_Functions, ComboListsAreMadeFilledAndReleased) {
  KrControlDefinition def{};
  def.Type = KrComboBox;
  fill_combo(def.ComboBox, {{"Off", 0}, {"On", 5}});
  EXPECT_EQ(def.ComboBox.ItemCount, 2u);
  EXPECT_STREQ(def.ComboBox.ItemList[1], "On");
  EXPECT_EQ(def.ComboBox.Values[1], 5u);
  // With two items the valid indexes are 0 and 1, and adding does not grow the list.
  EXPECT_EQ(script_gui_combobox_add_item(&def.ComboBox, 2, "Beyond", 9), INTERFACE_RET_ERROR);
  // Releasing also nulls the members, so the definition holds no pointers to freed memory.
  EXPECT_EQ(script_gui_fini_defs(1, &def), INTERFACE_RET_OK);
  EXPECT_TRUE(def.ComboBox.ItemList == nullptr);
  EXPECT_TRUE(def.ComboBox.Values == nullptr);
  EXPECT_TRUE(def.ComboBox.Caption == nullptr);

  KrControlDefinition zeroed[2];
  // Filled with a non-zero pattern, so that both records read as zero only if the initialisation
  // clears the whole array.
  std::memset(static_cast<void*>(zeroed), 0x5A, sizeof zeroed);
  ASSERT_EQ(script_gui_init_defs(2, zeroed), INTERFACE_RET_OK);
  EXPECT_EQ(zeroed[1].Type, 0);
  EXPECT_TRUE(zeroed[1].ComboBox.ItemList == nullptr);
  // After initialisation Type is 0 and no member is owned, so there is nothing to release.
  EXPECT_EQ(script_gui_fini_defs(2, zeroed), INTERFACE_RET_OK) << "kind 0 is skipped";
}

TEST(Script_Gui_Functions, DifferencesAreNamedInComparisonOrder) {
  // The change is applied to the second of two equal definitions, and line is the log text that
  // the next comparison must give.
  struct Case {
    const char* name;
    KrRegisterControl type;
    std::function<void(KrControlDefinition&)> change;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"numeric caption first", KrNumericEdit,
       [](auto& d) {
         // Max and the caption both differ, and the caption is named because it is compared first.
         // The comparison stops at the first difference.
         d.NumericEdit.Max = 9;
         script_gui_reallocate_string(&d.NumericEdit.Caption, "Other");
       },
       "script_helper_defs_different:NumericEdit.Caption"},
      {"numeric units last", KrNumericEdit, [](auto& d) { script_gui_reallocate_string(&d.NumericEdit.Units, "V"); },
       "script_helper_defs_different:NumericEdit.Units"},
      {"spin increment", KrSpinEdit, [](auto& d) { d.SpinEdit.Increment = 0.5; },
       "script_helper_defs_different:SpinEdit.Increment"},
      {"spin value before increment", KrSpinEdit,
       [](auto& d) {
         // Both fields differ, and only Value is named, so it is compared before Increment
         // whatever order they were changed in.
         d.SpinEdit.Increment = 0.5;
         d.SpinEdit.Value = 2;
       },
       "script_helper_defs_different:SpinEdit.Value"},
      {"combo selection", KrComboBox, [](auto& d) { d.ComboBox.ItemSelected = 1; },
       "script_helper_defs_different:ComboBox.ItemSelected"},
      {"combo second value", KrComboBox, [](auto& d) { d.ComboBox.Values[1] = 7; }, "script_helper_defs_different:"},
      {"combo item text", KrComboBox, [](auto& d) { script_gui_reallocate_string(&d.ComboBox.ItemList[0], "No"); },
       "script_helper_defs_different:"},
      {"button enabled", KrButton, [](auto& d) { d.Button.Enabled = 1; },
       "script_helper_defs_different:Button.Enabled"},
      {"text", KrText, [](auto& d) { script_gui_reallocate_string(&d.Text.Text, "b"); },
       "script_helper_defs_different:Text.Text"},
      {"check box checked", KrCheckbox, [](auto& d) { d.CheckBox.Checked = 1; },
       "script_helper_defs_different:CheckBox.Checked"},
      {"radio group", KrRadioButton, [](auto& d) { d.RadioButton.GroupNumber = 2; },
       "script_helper_defs_different:RadioButton.GroupNumber"},
      {"radio checked is not compared", KrRadioButton, [](auto& d) { d.RadioButton.Checked = 1; },
       "script_helper_defs_different: defs the same"},
      {"slider width", KrSlider, [](auto& d) { d.Slider.Width = 3; }, "script_helper_defs_different:Slider.Width"},
      {"register type", KrLevel1Register, [](auto& d) { d.Level1Register.RegisterType = KR_REGISTER_TYPE_READ_ONLY; },
       "script_helper_defs_different:Level1Register.RegisterType"},
      {"register action is not compared", KrLevel1Register,
       [](auto& d) { d.Level1Register.Action = KR_REGISTER_ACTION_WRITE; },
       "script_helper_defs_different: defs the same"},
      {"another kind", KrNumericEdit, [](auto& d) { d.Type = KrSpinEdit; }, "script_helper_defs_different:Type"},
  };
  // Each case first compares an unchanged pair, so that a reported difference can only come from
  // its own change.
  for (const Case& c : cases) {
    Owned a(c.type);
    Owned b(c.type);
    for (Owned* o : {&a, &b}) {
      // A combo box needs its lists and a text control its string before the change can touch
      // them; both definitions get equal contents in separate storage.
      if (c.type == KrComboBox)
        fill_combo(o->def.ComboBox, {{"Off", 0}, {"On", 1}});
      if (c.type == KrText)
        script_gui_allocate_string(&o->def.Text.Text, "a");
    }
    // Neither 0 nor 1, so both answers have to be written by the comparison.
    KrWord different = 5;
    EXPECT_EQ(difference_line(a.def, b.def, different), "script_helper_defs_different: defs the same") << c.name;
    EXPECT_EQ(different, 0u) << c.name;
    c.change(b.def);
    EXPECT_EQ(difference_line(a.def, b.def, different), c.line) << c.name;
    // The flag follows the text: a line ending in "same" goes with 0, also for fields that are
    // left out of the comparison, and any other line with 1.
    EXPECT_EQ(different, std::string(c.line).ends_with("same") ? 0u : 1u) << c.name;
    // One case changes the kind. The destructor releases by kind, so the original one is put back
    // first.
    b.def.Type = c.type;
  }
  Owned a(KrButton);
  // Without a place for the answer the call is refused, even for a definition compared with
  // itself.
  EXPECT_EQ(script_gui_defs_different(&a.def, &a.def, nullptr), INTERFACE_RET_ERROR);
}

TEST(Script_Gui_Functions, CopyStaysWithinOneKindAndKeepsWhatIsNotCopied) {
  Owned from(KrRadioButton);
  Owned to(KrRadioButton);
  script_gui_allocate_string(&from.def.RadioButton.Caption, "A");
  from.def.RadioButton.GroupNumber = 4;
  from.def.RadioButton.Checked = 1;
  ASSERT_EQ(script_gui_copy_def(&to.def, &from.def), INTERFACE_RET_OK);
  EXPECT_STREQ(to.def.RadioButton.Caption, "A");
  // Both objects release their caption at the end, so sharing one string would free it twice.
  EXPECT_TRUE(to.def.RadioButton.Caption != from.def.RadioButton.Caption) << "a copy of its own";
  EXPECT_EQ(to.def.RadioButton.GroupNumber, 4u);
  // Checked is left out of the copy just as it is left out of the comparison, so a copied radio
  // button still compares as the same.
  EXPECT_EQ(to.def.RadioButton.Checked, 0u) << "the destination keeps its own Checked";

  Owned button(KrButton);
  script_gui_allocate_string(&button.def.Button.Caption, "Go");
  DebugLogCapture log(KR_DEBUG_MODULE_SCRIPT);
  // The kinds are checked before anything is changed, so the button keeps its type and caption.
  EXPECT_EQ(script_gui_copy_def(&button.def, &from.def), INTERFACE_RET_ERROR);
  EXPECT_EQ(button.def.Type, KrButton);
  EXPECT_STREQ(button.def.Button.Caption, "Go");
  EXPECT_NE(log.text().find(":SCRIPT:script_gui_copy_def: control definition types are different.\n"),
            std::string::npos)
      << log.text();
  EXPECT_NE(log.text().find(":SCRIPT:This is fatal error.\n"), std::string::npos);
  // Copying a definition onto itself must succeed and must not release texts that are also the
  // source.
  EXPECT_EQ(script_gui_copy_def(&button.def, &button.def), INTERFACE_RET_OK);
}

TEST(Script_Gui_Functions, ComboCopyResizesTheDestinationsLists) {
  // The source has three items, so the destination starts with fewer in two cases and more in the
  // last; the old lists must be replaced at either size.
  for (const std::size_t target_items : {1u, 2u, 5u}) {
    Owned from(KrComboBox);
    Owned to(KrComboBox);
    fill_combo(from.def.ComboBox, {{"Low", 10}, {"Mid", 20}, {"High", 30}});
    from.def.ComboBox.ItemSelected = 2;
    std::vector<std::pair<const char*, KrWord>> old_items(target_items, {"old", 1});
    fill_combo(to.def.ComboBox, old_items);
    ASSERT_EQ(script_gui_copy_def(&to.def, &from.def), INTERFACE_RET_OK);
    const KrComboBoxDefinition& box = to.def.ComboBox;
    ASSERT_EQ(box.ItemCount, 3u);
    EXPECT_EQ(box.ItemSelected, 2u);
    EXPECT_STREQ(box.ItemList[2], "High");
    EXPECT_EQ(box.Values[2], 30u);
    // The list must be the destination's own, because both definitions release theirs at the end.
    EXPECT_TRUE(box.ItemList != from.def.ComboBox.ItemList);
    // Starts as different, so 0 shows that the comparison ran and found the copied texts, items
    // and values equal.
    KrWord different = 1;
    script_gui_defs_different(&to.def, &from.def, &different);
    EXPECT_EQ(different, 0u) << target_items;
  }
}

} // namespace
