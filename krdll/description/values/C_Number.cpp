/*
 * Turns number texts into values the same way in every locale, through std::from_chars or a plain
 * digit loop. The integer readers share one splitter that takes off blanks, sign and base prefix,
 * so they agree on what is hexadecimal or octal. The parse functions accept a text only if it is
 * used up to its last character, and leave the output alone otherwise. The strtol-like ones stop
 * at the first character that does not fit and still return a number.
 */
#include "krdll/description/values/C_Number.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

struct Integer_Prefix {
  bool negative = false;
  int base = 10;
  std::string_view digits; // everything after sign and base prefix
};

// Blanks, sign and base prefix of a C integer text.
Integer_Prefix split_prefix(std::string_view text) {
  Integer_Prefix prefix;
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i]))
    ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    prefix.negative = text[i] == '-';
    ++i;
  }
  // The x counts as a prefix only when a hexadecimal digit follows. A bare "0x" is thus octal 0
  // with a stray x: parse_c_integer refuses it, c_strtol returns 0.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
    prefix.base = 16;
    i += 2;
  } else if (i < text.size() && text[i] == '0') {
    // The 0 stays in the digits, so that "0" alone still has a digit to read.
    prefix.base = 8;
  }
  prefix.digits = text.substr(i);
  return prefix;
}

} // namespace

bool parse_c_integer(std::string_view text, double& value) {
  const Integer_Prefix prefix = split_prefix(text);
  if (prefix.digits.empty() || prefix.digits.front() == '+' || prefix.digits.front() == '-')
    return false;
  std::uint64_t magnitude = 0;
  const char* end = prefix.digits.data() + prefix.digits.size();
  const auto [ptr, ec] = std::from_chars(prefix.digits.data(), end, magnitude, prefix.base);
  if (ec != std::errc() || ptr != end)
    return false;
  value = prefix.negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
  return true;
}

bool parse_c_double(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars accepts a minus of its own, so without this test "--5" would be read as 5.
  if (i == text.size() || text[i] == '+' || text[i] == '-')
    return false;
  double magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data() + i, end, magnitude, std::chars_format::general);
  if (ec != std::errc() || ptr != end)
    return false;
  value = negative ? -magnitude : magnitude;
  return true;
}

std::int64_t c_strtol(std::string_view text) {
  const Integer_Prefix prefix = split_prefix(text);
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (char c : prefix.digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    // A digit outside the base ends the number: "089" is octal and yields 0.
    if (digit >= prefix.base)
      break;
    // Tested before multiplying, since the product could wrap. After an overflow the rest of the
    // digits are still read, but only the flag decides the result.
    if (magnitude >
        (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(digit)) / static_cast<unsigned>(prefix.base))
      overflow = true;
    else
      magnitude = magnitude * static_cast<unsigned>(prefix.base) + static_cast<unsigned>(digit);
  }
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (prefix.negative) {
    if (overflow || magnitude > max + 1)
      return std::numeric_limits<std::int64_t>::min();
    // The magnitude 2^63 has no positive 64-bit counterpart to negate, so the minimum is returned
    // directly.
    return magnitude == max + 1 ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  }
  if (overflow || magnitude > max)
    return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(magnitude);
}

std::int32_t c_strtol32(std::string_view text) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(c_strtol(text))));
}
