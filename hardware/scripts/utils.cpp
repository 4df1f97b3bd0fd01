/*
 * Defines the shared board and DUT object tables and the text helpers.
 */
#include "utils.h"

#include <cstdio>
#include <cstring>

void* active_boards[MAX_BOARD];
void* active_duts[MAX_BOARD * MAX_DUT];

void utils_copy_text(char* field, KrWord size, const char* text) {
  if (!field || size == 0)
    return;
  // Null text counts as empty; strncpy zero-fills the rest.
  std::strncpy(field, text ? text : "", size - 1);
  field[size - 1] = '\0';
}

bool utils_parse_bit_range(const char* text, KrWord* first_bit, KrWord* last_bit) {
  unsigned first = 0;
  unsigned last = 0;
  // The higher bit comes first: "15 0" passes, "0 15" fails.
  if (!text || std::sscanf(text, "%u %u", &first, &last) != 2 || first < last || first > 31)
    return false;
  *first_bit = first;
  *last_bit = last;
  return true;
}
