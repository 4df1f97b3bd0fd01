#pragma once

#include "platform/log/LogKind.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

// printf-style formatting into a std::string.
std::string FormatLogText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Backslash, tab, carriage return and line feed written as \\, \t, \r and \n,
// so a record of any text stays on one line.
std::string EscapeLogText(std::string_view text);

// One record of a log file, without its line end:
// "2026-12-07 13:05:22.123<TAB>Error<TAB>category<TAB>#RRGGBB<TAB>escaped text"
// (local time; the colour is the category's).
std::string FormatLogRecord(std::chrono::system_clock::time_point time, LogKind kind, std::string_view category,
                            std::uint32_t categoryColor, std::string_view text);

} // namespace kr
