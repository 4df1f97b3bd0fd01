#pragma once

#include "kr5/analysis/FFTException.h"

// An index the analysis needs falls outside the spectrum. Handlers that tell
// the two apart catch this one before FFTException.
class FFTIndexException : public FFTException {
public:
  using FFTException::FFTException;
};
