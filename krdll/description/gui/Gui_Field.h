#pragma once

#include "krdll/api/krdll_defs.h"

// A control value that can take its member from a record the host sends.
class Gui_Field {
public:
  // Takes the member of host at the place this value's member has in own,
  // then rewrites the value's text from it.
  virtual void take_from_host(const KrControlDefinition& host, const KrControlDefinition& own) = 0;

protected:
  ~Gui_Field() = default;
};
