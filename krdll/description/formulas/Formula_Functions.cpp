/*
 * Gives formulas 32-bit integer functions, word operators and hexadecimal literals on a parser
 * that calculates in doubles.
 */
#include "krdll/description/formulas/Formula_Functions.h"

#include "krdll/description/values/Val_Parser.h"

#include <climits>
#include <cstdint>

namespace {

// Reads the word as two's complement, so 4294967295 becomes -1.
std::int32_t signed_word(double value) { return static_cast<std::int32_t>(low_32_bits(value)); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

} // namespace

double formula_mod(double a, double b) {
  const std::int32_t dividend = signed_word(a);
  const std::int32_t divisor = signed_word(b);
  // Neither case has a remainder in C; both would end the process.
  if (divisor == 0 || (dividend == INT32_MIN && divisor == -1))
    return 0;
  // The sign follows the dividend: -7 mod 3 gives -1.
  return dividend % divisor;
}

// Shifting a 32-bit word by 32 or more is undefined in C++, hence the modulo: a shift by 33 moves
// the bits by 1.
double formula_rsh(double a, double b) { return low_32_bits(a) >> (low_32_bits(b) % 32); }

double formula_lsh(double a, double b) { return static_cast<std::uint32_t>(low_32_bits(a) << (low_32_bits(b) % 32)); }

double formula_and(double a, double b) { return a != 0 && b != 0; }

double formula_or(double a, double b) { return a != 0 || b != 0; }

double formula_xor(double a, double b) { return (a != 0) != (b != 0); }

// For "0x1F" the digits give 1 * 16 + 15 = 31 and position moves on by 4. A bare "0x" is refused.
int formula_hex_value(const char* text, int* position, double* value) {
  if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || hex_digit(text[2]) < 0)
    return 0;
  double number = 0;
  int length = 2;
  for (int digit; (digit = hex_digit(text[length])) >= 0; ++length)
    number = number * 16 + digit;
  *position += length;
  *value = number;
  return 1;
}
