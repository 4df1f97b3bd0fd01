#pragma once

#include "platform/sys/Clock.h"

#include <cstdarg>
#include <ostream>
#include <string>

// Milliseconds from start to end as text, six significant digits. The whole
// span counts, so long spans never wrap around.
std::string elapsed_ms_text(kr::Clock::WallTime start, kr::Clock::WallTime end);

// printf-style formatting into the log: at most 1023 characters, the rest is
// cut; no line end is added.
std::ostream& log_printf(std::ostream& out, const char* format, va_list args);
