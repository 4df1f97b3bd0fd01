#pragma once

#include "boardlib/description/Element.h"
#include "boardlib/description/Tabs.h"

// The register panel of a description (element "gui").
class Gui : public Element {
public:
  explicit Gui(Root* root) : Element(root), tabs_(root) {}

  Tabs* tabs() { return &tabs_; }

private:
  Tabs tabs_;
};
