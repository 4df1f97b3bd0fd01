#pragma once

#include "krdll/api/krdll_defs.h"

// One register tab of a DUT as the board manager keeps it: the register
// panels build the page and its controls (the shell hands the board manager
// a factory for them), the DUT record owns it until the next scan or close.
class TRegisterTabPage {
public:
  virtual ~TRegisterTabPage() = default;
  // Builds one control per record of the Count consecutive definitions that
  // the library returned for this tab (owned by the library).
  virtual void CreateControls(int TabIndex, int Count, const KrControlDefinition* Definitions) = 0;
};
