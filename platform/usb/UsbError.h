#pragma once

#include <string>

namespace kr {

// Why a USB operation failed: an errno value (0 = no failure) and a text that
// says what happened in words a user can act on.
struct UsbError {
  int code = 0;
  std::string text;

  bool failed() const { return code != 0; }

  // The failure with the standard text for its code, plus an optional detail.
  static UsbError of(int code, const std::string& detail = {});
};

} // namespace kr
