#pragma once

#include <cstdint>
#include <string>

// Attribute texts of the catalogue entries.

// True when the text starts with '1', 'T' or 't'; false otherwise, also when
// it is empty.
bool flag_attribute(const char* text);
// A C integer text (base prefix as in C); its low 32 bits.
std::int32_t integer_attribute(const char* text);
// The text with every character in lower case (C tolower).
std::string lower_case(const std::string& text);
