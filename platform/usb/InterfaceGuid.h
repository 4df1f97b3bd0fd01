#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>

namespace kr {

// A device-interface class identifier, written "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}".
class InterfaceGuid {
public:
  // Reads at most the 38 characters of the braced form from text, so a caller's
  // text without a terminator within reach is never overrun. Text after the
  // closing brace is ignored. Nothing when the text is not a GUID.
  static std::optional<InterfaceGuid> parse(const char* text);

  auto operator<=>(const InterfaceGuid&) const = default;

private:
  std::array<std::uint8_t, 16> bytes_{};
};

} // namespace kr
