/*
 * Splits the lines of a data file into tokens and turns each token into a typed number. NextToken
 * cuts a token, shapeOf notes what its characters allow, lookOf picks a type from that when none
 * is given, and convertAs checks the shape against the type before it computes the value.
 * IsNumericLine is a cheaper test of a line's first token, used to find where data begins.
 * Integers are limited to 32 bits, and a token that does not fit its type is refused rather than
 * rounded or cut.
 */
#include "kr5/channels/import/ImportTokens.h"

#include "kr5/channels/import/TImportFileInfo.h"

#include <charconv>
#include <cstdint>

namespace kr::import {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexLetter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isHexDigit(char c) { return isDigit(c) || isHexLetter(c); }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isPunctuation(char c) { return c > ' ' && c < 127 && !isDigit(c) && !isLetter(c); }

// What a token's characters say about it.
struct TokenShape {
  std::string_view Body; // the token without its prefix
  bool HexPrefix = false;
  bool Negative = false;
  bool Point = false;
  bool HexLetter = false;
  bool Binary = true;
};

// Takes at most one prefix, so "-0x1F" fails at the x left in the body. The prefix x must be lower
// case, while hexadecimal digits may be in either case.
bool shapeOf(std::string_view token, TokenShape& shape) {
  std::size_t start = 0;
  if (token.starts_with('x'))
    start = 1, shape.HexPrefix = true;
  else if (token.starts_with("0x"))
    start = 2, shape.HexPrefix = true;
  else if (token.starts_with('-'))
    start = 1, shape.Negative = true;
  else if (token.starts_with('+'))
    start = 1;
  shape.Body = token.substr(start);
  // Only decimal digits above 1 clear this later; letters and points have flags of their own,
  // which convertAs tests as well.
  shape.Binary = !shape.HexPrefix;
  for (const char c : shape.Body) {
    if (c == '.') {
      if (shape.Point)
        return false;
      shape.Point = true;
    } else if (isHexLetter(c)) {
      shape.HexLetter = true;
    } else if (isDigit(c)) {
      shape.Binary = shape.Binary && c <= '1';
    } else {
      return false;
    }
  }
  return true;
}

// The digits as an integer of the base; false beyond 32 bits, where a
// saturated or wrapped figure would be a wrong sample.
bool toInteger(std::string_view digits, int base, std::uint64_t& value) {
  value = 0;
  for (const char c : digits) {
    // Setting bit 0x20 folds upper case to lower: 'F' becomes 'f' and gives 15.
    const int digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    if (digit >= base)
      return false;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    // Testing after each digit keeps value below 2^32 before the next multiplication, so the
    // 64-bit sum cannot wrap.
    if (value > 0xFFFFFFFFull)
      return false;
  }
  return true;
}

bool toFloat(const TokenShape& shape, double& value) {
  value = 0.0;
  // An empty body or a lone point counts as 0; from_chars would refuse it.
  if (shape.Body.find_first_not_of('.') == std::string_view::npos)
    return true;
  const char* end = shape.Body.data() + shape.Body.size();
  const auto result = std::from_chars(shape.Body.data(), end, value, std::chars_format::general);
  // The whole body must be used: "1.5e3" gives 1500, but "1.5f" stops at the f and fails.
  if (result.ec != std::errc() || result.ptr != end)
    return false;
  if (shape.Negative)
    value = -value;
  return true;
}

bool toSigned(const TokenShape& shape, double& value) {
  std::uint64_t magnitude = 0;
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
  if (!toInteger(shape.Body, 10, magnitude) || magnitude > (shape.Negative ? 0x80000000ull : 0x7FFFFFFFull))
    return false;
  value = shape.Negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
  return true;
}

bool toUnsigned(const TokenShape& shape, int base, double& value) {
  std::uint64_t magnitude = 0;
  if (!toInteger(shape.Body, base, magnitude))
    return false;
  value = static_cast<double>(magnitude);
  return true;
}

// Each case first rules out shapes the type cannot have, then converts. A leading '+' is not
// recorded in the shape, so "+5" is valid as unsigned. A type outside the five fails every token.
bool convertAs(const TokenShape& s, int type, double& value) {
  switch (type) {
  case idtBinary:
    return !s.HexPrefix && !s.Point && !s.Negative && s.Binary && !s.HexLetter && toUnsigned(s, 2, value);
  case idtSigned:
    return !s.HexPrefix && !s.Point && !s.HexLetter && toSigned(s, value);
  case idtUnsigned:
    return !s.HexPrefix && !s.Point && !s.HexLetter && !s.Negative && toUnsigned(s, 10, value);
  case idtHex:
    return !s.Point && !s.Negative && toUnsigned(s, 16, value);
  case idtFloat:
    return !s.HexPrefix && toFloat(s, value);
  default:
    return false;
  }
}

// The type a token looks like. A sign makes it signed before it can look
// binary, so "-1" never reads as 4294967295.
int lookOf(const TokenShape& s) {
  // The point is tested before the letters, because the e in "1.5e3" also counts as a hexadecimal
  // letter.
  if (s.Point)
    return idtFloat;
  if (s.HexLetter || s.HexPrefix)
    return idtHex;
  if (s.Negative)
    return idtSigned;
  // Digits of 0 and 1 alone look binary, so "10" gives 2 here; the caller has to settle the base
  // from the other tokens.
  if (s.Binary)
    return idtBinary;
  return idtUnsigned;
}

} // namespace

bool IsImportSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ',' || c == ';' ||
         c == '\0';
}

// Only the first token is examined: "-12 volts" passes. Unprefixed hexadecimal is allowed, so a
// word such as "face" passes too.
bool IsNumericLine(std::string_view line) {
  if (line.empty() || IsImportSeparator(line.front()))
    return false;
  int signs = 0;
  int exes = 0;
  int points = 0;
  for (std::size_t i = 0; i < line.size() && !IsImportSeparator(line[i]); ++i) {
    const char c = line[i];
    if (c == '-' || c == '+')
      ++signs;
    else if (c == 'x')
      ++exes;
    else if (c == '.')
      ++points;
    else if (!isHexDigit(c))
      return false;
    if (signs > 1 || exes > 1 || points > 1)
      return false;
  }
  return true;
}

bool NextToken(std::string_view& rest, std::string_view& token) {
  std::size_t start = 0;
  while (start < rest.size() && IsImportSeparator(rest[start]))
    ++start;
  if (start == rest.size()) {
    rest = {};
    return false;
  }
  std::size_t end = start;
  while (end < rest.size() && !IsImportSeparator(rest[end]))
    ++end;
  token = rest.substr(start, end - start);
  // Past the separator, blanks and control characters are passed over, but
  // a second ',' or ';' stays: a line ending in one has a missing value.
  std::size_t next = end + 1;
  while (next < rest.size() && !isHexDigit(rest[next]) && !isLetter(rest[next]) && !isPunctuation(rest[next]))
    ++next;
  rest = next < rest.size() ? rest.substr(next) : std::string_view();
  return true;
}

// Detection can still end in failure: "99999999999" looks unsigned but exceeds 32 bits.
bool ConvertToken(std::string_view token, bool autoDetect, int dataType, TokenValue& out) {
  TokenShape shape;
  if (!shapeOf(token, shape))
    return false;
  out.Type = autoDetect ? lookOf(shape) : dataType;
  return convertAs(shape, out.Type, out.Value);
}

} // namespace kr::import
