#pragma once

// Formula function: count bits of value from bit start (arithmetic shift,
// start and count taken modulo 32; count 32 keeps every bit). Each argument
// is truncated to an integer whose low 32 bits are used.
double extract_bits(double value, double start, double count);
