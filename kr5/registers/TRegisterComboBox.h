#pragma once

#include "kr5/registers/TRegisterControl.h"

#include <memory>
#include <vector>

// The register control of a drop-down list: item texts with a value each.
// The definition it returns to the library points at item and value arrays
// that the object owns, never at the library's record of an earlier update,
// which the library frees.
class TRegisterComboBox : public TRegisterControl {
public:
  TRegisterComboBox(int ControlIndex, int TabIndex, TRegisterTab* RegisterTab, const KrControlDefinition* Definition);
  ~TRegisterComboBox() override;

  void UpdateControl(const KrControlDefinition* Definition, const TItems* Items, bool DetachEvents) override;
  KrControlDefinition* GetUpdatedControlDefinition() override;
  void Dump(const QString& Title) override;

  int ItemCount = 0;
  // The item texts (each zero-terminated) and values, ItemCount of each.
  std::vector<std::unique_ptr<char[]>> Items;
  std::vector<char*> ItemPointers;
  std::vector<KrWord> Values;

private:
  void takeItems(const TItems& items);
  std::vector<int> itemLengths_;
};
