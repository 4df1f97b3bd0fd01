#pragma once

#include <cstdint>
#include <cstring>

// The integer an enumeration argument or record field from the host holds.
// The host may put any 32-bit value there, and loading one outside the
// enumeration as the enumeration is undefined: it is read as an integer and
// checked before it is used as the enumeration.
template <typename Enum> std::int32_t raw_enum(const Enum& value) {
  static_assert(sizeof(Enum) == sizeof(std::int32_t));
  std::int32_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  return raw;
}

// True when the integer is one of the enumerators first .. last.
template <typename Enum> bool in_enum_range(std::int32_t raw, Enum first, Enum last) {
  return raw >= static_cast<std::int32_t>(first) && raw <= static_cast<std::int32_t>(last);
}
