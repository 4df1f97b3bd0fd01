/*
 * Ties a formula to its own set of variables, built on the same root and destroyed with the
 * formula.
 */
#pragma once

#include "boardlib/description/Formula_Element.h"
#include "boardlib/description/Vars.h"

// One formula with its variables.
class Formula : public Formula_Element {
public:
  explicit Formula(Root* root) : Formula_Element(root), vars_(root) {}

  // Points into this object, so it must not be deleted or kept beyond the formula.
  Vars* vars() { return &vars_; }

private:
  Vars vars_;
};
