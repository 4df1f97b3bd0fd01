#pragma once

#include <cstdint>
#include <string_view>

// Number texts of description documents, read the same way whatever the
// process locale: '.' is the decimal point, "0x" starts hexadecimal and a
// leading 0 octal, as in C.

// The whole text is a C integer literal (optional blanks and sign first);
// values up to 64 bits are kept whole.
bool parse_c_integer(std::string_view text, double& value);
// The whole text is a decimal floating-point number (optional blanks and
// sign first).
bool parse_c_double(std::string_view text, double& value);
// Like C strtol in base 0: reads the longest integer at the start of the
// text, 0 when there is none; saturates at the 64-bit range.
std::int64_t c_strtol(std::string_view text);
// The low 32 bits of a C integer text as a signed number, so 0xFFFFFFFF keeps
// all its bits (-1).
std::int32_t c_strtol32(std::string_view text);
