#pragma once

#include "krdll/description/tree/Element.h"
#include "krdll/description/gui/Tabs.h"

// The register panel of a description ("gui"): one "tabs" element.
class Gui : public Element {
public:
  explicit Gui(Root* root) : Element(root), tabs_(root) {}

  Element* create_child(const char* name, const char** attributes) override;
  void dump(std::ostream& out) const override;

  Tabs* tabs() { return &tabs_; }

private:
  Tabs tabs_;
};
