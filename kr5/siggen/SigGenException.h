#pragma once

#include "kr5/core/Exception.h"

// A signal generator cannot produce what its settings ask for; the message
// is shown to the user by the generator's row.
class SigGenException : public Exception {
public:
  using Exception::Exception;
};
