// Small helpers for device scripts.
#pragma once

#include "script_api.h"

// Copies text into a fixed-size field, always terminated; longer text is cut.
void utils_copy_text(char* field, KrWord size, const char* text);
// Parses "<first> <last>" (the DUT EEPROM's data_params, e.g. "15 0") into
// the sample's bit range; false when the text does not hold two numbers.
bool utils_parse_bit_range(const char* text, KrWord* first_bit, KrWord* last_bit);
