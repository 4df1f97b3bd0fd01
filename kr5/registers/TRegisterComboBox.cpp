/*
 * Backs a combo box register control with its own copies of the item texts and values, so the
 * definition sent back never points into the library's record. The constructor copies the record's
 * items and passes them to UpdateControl, which stores the new definition, lets takeItems rebuild
 * the arrays and the Qt box, then sets texts, colour and selection. GetUpdatedControlDefinition
 * later writes the user's selection into that stored definition. ItemCount, Items, ItemPointers
 * and Values must stay in step, because the definition's pointers and count are taken from them.
 */
#include "kr5/registers/TRegisterComboBox.h"

#include "kr5/core/Exception.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/registers/ControlDefinitionDump.h"
#include "kr5/registers/TRegisterTab.h"
#include "kr5/registers/TextColour.h"

#include <QComboBox>
#include <QLabel>

#include <cstring>

namespace {
// A null library text becomes an empty string. The local 8-bit decoding matches the encoding
// takeItems uses when it stores the texts.
QString text(KrString libraryText) { return libraryText ? QString::fromLocal8Bit(libraryText) : QString(); }

// The items of a library record, whose count the arrays may not back.
TRegisterControl::TItems itemsOf(const KrComboBoxDefinition& d) {
  TRegisterControl::TItems items;
  // If either array is null the result is empty, even when ItemCount is above 0. Otherwise both
  // lists grow together, so Texts[i] belongs to Values[i].
  if (!d.ItemList || !d.Values)
    return items;
  for (KrWord i = 0; i < d.ItemCount; ++i) {
    items.Texts << text(d.ItemList[i]);
    items.Values.push_back(d.Values[i]);
  }
  return items;
}
} // namespace

// The base constructor must leave Control set, since UpdateControl throws when it is null.
TRegisterComboBox::TRegisterComboBox(int ControlIndex, int TabIndex, TRegisterTab* RegisterTab,
                                     const KrControlDefinition* Definition)
    : TRegisterControl(ControlIndex, TabIndex, RegisterTab, Definition) {
  const TMethodLog log(
      Logger, "TRegisterComboBox constructor",
      QString::asprintf("TRegisterComboBox constructor, TabIndex: %d, ControlIndex: %d", TabIndex, ControlIndex));
  if (Definition->Type != KrComboBox)
    throw Exception("TRegisterComboBox constructor called for non-ComboBox control!");
  if (Logger)
    Logger->InfoFmt("RegisterComboBox enter (addr %p)", static_cast<const void*>(this));
  DumpControlDefinition(Logger, *Definition, "Start", false, DumpMessageType::RegisterWindow);
  const TItems items = itemsOf(Definition->ComboBox);
  UpdateControl(Definition, &items, true);
  DumpControlDefinition(Logger, *Definition, "End", false, DumpMessageType::RegisterWindow);
}

TRegisterComboBox::~TRegisterComboBox() {
  const TMethodLog log(
      Logger, "TRegisterComboBox destructor",
      QString::asprintf("TRegisterComboBox destructor, TabIndex: %d, ControlIndex: %d", TabIndex, ControlIndex));
}

// Rebuilds the owned arrays and the Qt box, keeping buffers that still fit. ItemCount holds the
// old count until the arrays are done, because both reallocation tests compare against it.
void TRegisterComboBox::takeItems(const TItems& items) {
  const int n = static_cast<int>(items.Texts.size());
  if (ItemCount != n || Values.empty()) {
    if (!Values.empty() && Logger)
      Logger->Info("deleting Values[]");
    Values.assign(n, 0);
  }
  if (ItemCount != n || Items.empty()) {
    if (!Items.empty() && Logger)
      Logger->Info("deleting Items[]");
    if (Logger)
      Logger->Info("Allocating new Items[] array");
    Items.clear();
    Items.resize(n);
    itemLengths_.assign(n, -1);
  }
  ItemPointers.resize(n);
  for (int i = 0; i < n; ++i) {
    const QByteArray bytes = items.Texts[i].toLocal8Bit();
    // Lengths are in encoded bytes, not characters. Changing "Low" to "Mid" reuses the 4-byte
    // buffer, while "High" gets a new one of 5 bytes.
    if (Items[i] && itemLengths_[i] == bytes.size()) {
      if (Logger)
        Logger->InfoFmt("Items[%d] not NULL (%p)", i, static_cast<const void*>(Items[i].get()));
    } else {
      if (Items[i] && Logger)
        Logger->InfoFmt("Items[%d] length changed, deleting", i);
      if (Logger)
        Logger->InfoFmt("Allocating new Items[%d], length: %d", i, static_cast<int>(bytes.size() + 1));
      Items[i] = std::make_unique<char[]>(static_cast<std::size_t>(bytes.size()) + 1);
      itemLengths_[i] = static_cast<int>(bytes.size());
    }
    // The extra byte copies the terminating zero that QByteArray keeps after its data.
    std::memcpy(Items[i].get(), bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    ItemPointers[i] = Items[i].get();
    // Missing values become 0: with 3 texts and 2 values, the third item gets 0.
    Values[i] = i < static_cast<int>(items.Values.size()) ? items.Values[i] : 0;
  }
  ItemCount = n;
  auto* box = static_cast<QComboBox*>(Control);
  box->clear();
  for (int i = 0; i < n; ++i)
    box->addItem(QString::fromLocal8Bit(Items[i].get()), QVariant::fromValue(Values[i]));
  // Set last, because the resizing above can move both arrays and leave earlier pointers dangling.
  ControlDefinition.ComboBox.ItemList = ItemPointers.data();
  ControlDefinition.ComboBox.Values = Values.data();
}

void TRegisterComboBox::UpdateControl(const KrControlDefinition* Definition, const TItems* Items, bool DetachEvents) {
  const TMethodLog log(
      Logger, "TRegisterComboBox::UpdateControl",
      QString::asprintf("TRegisterComboBox::UpdateControl, TabIndex: %d, ControlIndex: %d", TabIndex, ControlIndex));
  // The arrays of the last update stay the copy's until new items come.
  char** ownItems = ControlDefinition.ComboBox.ItemList;
  KrWord* ownValues = ControlDefinition.ComboBox.Values;
  // Tells whether an earlier update left arrays to keep. The parameter hides the member Items,
  // hence this->.
  const bool hadItems = ItemCount > 0 || !this->Items.empty();
  copyDefinition(Definition);
  if (hadItems || Items) {
    ControlDefinition.ComboBox.ItemList = ownItems;
    ControlDefinition.ComboBox.Values = ownValues;
  }
  Dump("Update start");
  if (ControlDefinition.Type != KrComboBox)
    throw Exception("TRegisterComboBox::UpdateControl called for non-ComboBox control!");
  if (!Control)
    throw Exception("UpdateControl: ComboBox NULL!");
  // Refilling the box changes its current index, so the flag is raised first. The earlier state is
  // put back at the end, so a caller that had already detached events stays detached.
  const bool wasDetached = detached_;
  if (DetachEvents)
    detached_ = true;
  if (Items)
    takeItems(*Items);
  else if (!hadItems) {
    // Never a pointer into the library's record, which it frees.
    ControlDefinition.ComboBox.ItemList = nullptr;
    ControlDefinition.ComboBox.Values = nullptr;
  }
  // The count sent back is always the one the arrays hold.
  ControlDefinition.ComboBox.ItemCount = ControlDefinition.ComboBox.ItemList ? static_cast<KrWord>(ItemCount) : 0;
  const KrComboBoxDefinition& d = ControlDefinition.ComboBox;
  auto* box = static_cast<QComboBox*>(Control);
  CaptionLabel->setText(text(d.Caption));
  CaptionLabel->adjustSize();
  box->setToolTip(text(d.Hint));
  box->setEnabled(d.Enabled != 0);
  Units->setText(text(d.Units));
  Units->adjustSize();
  // Only the value 1 gives red; any other value gives black.
  const QColor colour = d.Highlighted == 1 ? QColor(255, 0, 0) : QColor(0, 0, 0);
  SetTextColour(box, colour);
  SetTextColour(Units, colour);
  // An index past the last item clears the selection: with 3 items, 2 selects the last and 3
  // becomes -1.
  box->setCurrentIndex(static_cast<int>(d.ItemSelected) < box->count() ? static_cast<int>(d.ItemSelected) : -1);
  detached_ = wasDetached;
  Dump("Update end");
}

// Only the selection is read from the box; everything else is as the last update left it. The
// returned pointer refers to this object's own member, so it must not outlive the control.
KrControlDefinition* TRegisterComboBox::GetUpdatedControlDefinition() {
  const TMethodLog log(
      Logger, "TRegisterComboBox::GetUpdatedControlDefinition",
      QString::asprintf("TRegisterComboBox::GetUpdatedControlDefinition, TabIndex: %d, ControlIndex: %d", TabIndex,
                        ControlIndex));
  Dump("ComboBox");
  if (ControlDefinition.Type != KrComboBox)
    throw Exception("TRegisterComboBox::GetUpdatedControlDefinition: the control is no combo box!");
  ControlDefinition.ComboBox.ItemSelected = static_cast<KrWord>(static_cast<QComboBox*>(Control)->currentIndex());
  return &ControlDefinition;
}

// Lists the owned arrays, not the library's. At "Update start" these are still the previous items,
// at "Update end" the current ones. Without a Logger the base Dump still runs.
void TRegisterComboBox::Dump(const QString& Title) {
  const TMethodLog log(
      Logger, "TRegisterComboBox::Dump",
      QString("TRegisterComboBox::Dump %1, TabIndex: %2, ControlIndex: %3").arg(Title).arg(TabIndex).arg(ControlIndex));
  if (Logger) {
    Logger->InfoFmt("RegisterComboBox (addr: %p)", static_cast<const void*>(this));
    Logger->InfoFmt("   ItemCount:       %d", ItemCount);
    Logger->InfoFmt("   Items (addr):    %p", static_cast<const void*>(ItemPointers.data()));
    Logger->InfoFmt("   Values (addr):   %p", static_cast<const void*>(Values.data()));
    for (int i = 0; i < ItemCount; ++i) {
      Logger->InfoFmt("      Item %02d:      %s", i, static_cast<const char*>(Items[i].get()));
      Logger->InfoFmt("      Value %02d:     %d", i, Values[i]);
    }
  }
  TRegisterControl::Dump(Title);
}
