/*
 * Turns the braced text form of a GUID into 16 bytes, taken in the order the digits are written,
 * with upper and lower case digits giving equal values.
 */
#include "platform/usb/InterfaceGuid.h"

#include <cstddef>

namespace kr {

namespace {

constexpr std::size_t braced = 38;
// Positions count the opening brace as 0. Of the 36 characters between the braces 4 are dashes,
// which leaves 32 digits, exactly two for each byte.
constexpr std::array<std::size_t, 4> dashes{9, 14, 19, 24};

int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

bool isDash(std::size_t position) {
  for (std::size_t dash : dashes)
    if (dash == position)
      return true;
  return false;
}

} // namespace

std::optional<InterfaceGuid> InterfaceGuid::parse(const char* text) {
  if (text == nullptr)
    return std::nullopt;
  char copy[braced];
  for (std::size_t i = 0; i < braced; ++i) {
    if (text[i] == '\0')
      return std::nullopt;
    copy[i] = text[i];
  }
  if (copy[0] != '{' || copy[braced - 1] != '}')
    return std::nullopt;
  InterfaceGuid guid;
  std::size_t digit = 0;
  for (std::size_t i = 1; i < braced - 1; ++i) {
    if (isDash(i)) {
      if (copy[i] != '-')
        return std::nullopt;
      continue;
    }
    int value = hexValue(copy[i]);
    if (value < 0)
      return std::nullopt;
    // The first digit of a pair moves up when the second arrives: '4' gives 0x04, then 'f' gives
    // 0x04 << 4 | 15 = 0x4f.
    guid.bytes_[digit / 2] = static_cast<std::uint8_t>(guid.bytes_[digit / 2] << 4 | value);
    ++digit;
  }
  return guid;
}

} // namespace kr
