#pragma once

#include <cstdint>
#include <string>

class Base_Val_Type;
class Root;

// References between typed values: a global variable's name, or names joined
// by colons: formula:variable, register:value, capture configuration:value,
// tab:control:value, sequence:command:value. The first hit wins.
bool val_parser(Root* root, const std::string& text, Base_Val_Type*& value, bool report);

// A number text (C notation, '.' decimal point) or a reference. An empty text
// is 0. A number leaves value null; a reference leaves number alone and
// returns its target in value.
bool parse_number_value(Root* root, const std::string& text, double& number, Base_Val_Type*& value, bool report);
// The same with the number taken as a 32-bit integer (its low 32 bits).
bool parse_integer_value(Root* root, const std::string& text, std::int32_t& number, Base_Val_Type*& value, bool report);
// The reference's target in value when the text is a reference; otherwise
// value null and the text itself in resolved. Always true.
bool resolve_text_value(Root* root, const std::string& text, std::string& resolved, Base_Val_Type*& value);

// Split at ':' as C strtok does (empty parts skipped, further parts
// ignored); false unless every part is present.
bool split_pair(const std::string& text, std::string& first, std::string& second);
bool split_triple(const std::string& text, std::string& first, std::string& second, std::string& third);

// The low 32 bits of a number truncated toward zero; 0 for NaN and infinity.
std::uint32_t low_32_bits(double number);
