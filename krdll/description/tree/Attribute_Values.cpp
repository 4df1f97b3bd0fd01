/*
 * Converts attribute texts to flags, integers and lower case, leaving number parsing to the
 * C_Number functions.
 */
#include "krdll/description/tree/Attribute_Values.h"

#include "krdll/description/values/C_Number.h"

#include <cctype>

bool flag_attribute(const char* text) { return text[0] == '1' || text[0] == 'T' || text[0] == 't'; }

std::int32_t integer_attribute(const char* text) { return c_strtol32(text); }

std::string lower_case(const std::string& text) {
  std::string lower = text;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}
