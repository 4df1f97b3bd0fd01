#pragma once

// The description's own formula functions. Each argument is truncated toward
// zero and its low 32 bits are used.

// Signed remainder with the sign of a; a divisor of 0 gives 0, and
// -2147483648 by -1 gives 0.
double formula_mod(double a, double b);
// a as an unsigned 32-bit word shifted right (logically) or left by b modulo
// 32; the result is unsigned.
double formula_rsh(double a, double b);
double formula_lsh(double a, double b);

// The word operators "and", "or" and "xor": 1 or 0 from two truth values
// (non-zero is true).
double formula_and(double a, double b);
double formula_or(double a, double b);
double formula_xor(double a, double b);

// Expression-parser value recognition for "0x" hexadecimal literals: reads
// the literal at text, advances position past it and returns 1; 0 when the
// text does not start with one.
int formula_hex_value(const char* text, int* position, double* value);
