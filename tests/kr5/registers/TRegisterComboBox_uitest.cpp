/*
 * Proves that a combo box control lives on its own copies of the item texts, values and pointer
 * list. The library's side is played by a record that can be destroyed at a chosen moment, after
 * which the widget and the definition read back must still be complete. Addresses taken before and
 * after UpdateControl show which storage was kept and which was replaced.
 */
#include "kr5/registers/TRegisterComboBox.h"

#include "kr5/acquisition/TDUTInfo.h"
#include "kr5/registers/TRegisterTab.h"

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A library record of combo items that the test frees like the library does.
struct LibraryRecord {
  // The pointers are taken from the members after the move, since a short string may keep its
  // characters inside the object and pointers into the parameter would dangle. For the same reason
  // a record must stay where it was built: a moved or copied one would still point into the old.
  LibraryRecord(std::vector<std::string> texts, std::vector<KrWord> values, KrWord selected)
      : texts(std::move(texts)), values(std::move(values)) {
    for (auto& t : this->texts)
      pointers.push_back(t.data());
    definition.Type = KrComboBox;
    definition.ComboBox.ItemCount = static_cast<KrWord>(this->texts.size());
    definition.ComboBox.ItemList = pointers.data();
    definition.ComboBox.Values = this->values.data();
    definition.ComboBox.ItemSelected = selected;
  }
  std::vector<std::string> texts;
  std::vector<KrWord> values;
  std::vector<char*> pointers;
  KrControlDefinition definition{};
};

struct Fixture {
  // The null pointer means that no handlers are attached.
  Fixture() : tab(0, 0, 0, 0, "Main", "", &dut, {&window, nullptr, false, false}) {}
  TRegisterComboBox& add(const KrControlDefinition& d) {
    tab.CreateControls(0, 1, &d);
    return static_cast<TRegisterComboBox&>(*tab.Controls.back());
  }
  // window and dut stand before tab because tab is given their addresses; members are destroyed in
  // reverse order, so both outlive it.
  QWidget window;
  TDUTInfo dut;
  TRegisterTab tab;
};

QStringList shown(const QComboBox& box) {
  QStringList texts;
  for (int i = 0; i < box.count(); ++i)
    texts << box.itemText(i);
  return texts;
}

TEST(TRegisterComboBox, KeepsItsItemsAfterTheLibraryFreesItsRecord) {
  Fixture f;
  // The values 0, 1, 5 differ from the positions at the last item, so index 2 and value 5 cannot
  // be mistaken for each other.
  auto record =
      std::make_unique<LibraryRecord>(std::vector<std::string>{"Off", "On", "Auto"}, std::vector<KrWord>{0, 1, 5}, 2);
  TRegisterComboBox& combo = f.add(record->definition);
  // Freed before anything is read, so that a pointer kept into the record would dangle in the
  // checks below.
  record.reset();
  auto& box = *static_cast<QComboBox*>(combo.Control);
  EXPECT_EQ(shown(box), (QStringList{"Off", "On", "Auto"}));
  EXPECT_EQ(box.currentIndex(), 2);
  const KrControlDefinition& d = *combo.GetUpdatedControlDefinition();
  ASSERT_EQ(d.ComboBox.ItemCount, 3u);
  EXPECT_STREQ(d.ComboBox.ItemList[1], "On");
  EXPECT_EQ(d.ComboBox.Values[2], 5u);
  EXPECT_EQ(d.ComboBox.ItemList, combo.ItemPointers.data());
}

TEST(TRegisterComboBox, ReallocatesOnlyWhatChangedSize) {
  Fixture f;
  LibraryRecord first({"Off", "On", "Auto"}, {0, 1, 5}, 0);
  TRegisterComboBox& combo = f.add(first.definition);
  const char* slot0 = combo.Items[0].get();
  const char* slot1 = combo.Items[1].get();
  const KrWord* values = combo.Values.data();
  // Only the second text changes its length, from 2 characters to 7. "Off" must stay in its slot,
  // and three values fit the old array.
  const TRegisterControl::TItems same{{"Off", "Enabled", "Auto"}, {0, 1, 5}};
  combo.UpdateControl(&first.definition, &same, true);
  EXPECT_EQ(combo.Items[0].get(), slot0);
  EXPECT_NE(combo.Items[1].get(), slot1);
  EXPECT_EQ(combo.Values.data(), values);
  EXPECT_STREQ(combo.ItemPointers[1], "Enabled");
  const TRegisterControl::TItems four{{"A", "B", "C", "D"}, {1, 2, 3, 4}};
  // The record passed here still says three items; the separate list of four decides the count.
  combo.UpdateControl(&first.definition, &four, true);
  EXPECT_EQ(combo.ItemCount, 4);
  EXPECT_EQ(static_cast<QComboBox*>(combo.Control)->count(), 4);
  EXPECT_EQ(combo.Values[3], 4u);
}

TEST(TRegisterComboBox, UpdateWithoutItemsKeepsItsOwnArraysAndCount) {
  Fixture f;
  LibraryRecord first({"Off", "On", "Auto"}, {0, 1, 5}, 0);
  TRegisterComboBox& combo = f.add(first.definition);
  auto later = std::make_unique<LibraryRecord>(std::vector<std::string>{"X", "Y", "Z", "W", "V"},
                                               std::vector<KrWord>{9, 9, 9, 9, 9}, 1);
  std::string caption = "Mode";
  later->definition.ComboBox.Caption = caption.data();
  later->definition.ComboBox.Highlighted = 1;
  // With no item list, the update takes the caption and the selection, but must not adopt the
  // record's five items, whose arrays are freed on the next line.
  combo.UpdateControl(&later->definition, nullptr, true);
  later.reset();
  auto& box = *static_cast<QComboBox*>(combo.Control);
  EXPECT_EQ(shown(box), (QStringList{"Off", "On", "Auto"}));
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(combo.CaptionLabel->text(), "Mode");
  const KrControlDefinition& d = *combo.GetUpdatedControlDefinition();
  EXPECT_EQ(d.ComboBox.ItemList, combo.ItemPointers.data());
  EXPECT_EQ(d.ComboBox.Values, combo.Values.data());
  EXPECT_EQ(d.ComboBox.ItemCount, 3u);
}

TEST(TRegisterComboBox, NothingSelectedReadsMinusOne) {
  Fixture f;
  LibraryRecord first({"Off", "On"}, {0, 1}, 0);
  TRegisterComboBox& combo = f.add(first.definition);
  static_cast<QComboBox*>(combo.Control)->setCurrentIndex(-1);
  // Qt gives -1 as the index when nothing is selected; the cast to int makes the field comparable
  // with it.
  EXPECT_EQ(static_cast<int>(combo.GetUpdatedControlDefinition()->ComboBox.ItemSelected), -1);
}

} // namespace
