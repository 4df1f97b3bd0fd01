/*
 * Renders time spans and printf-style arguments as text, spans with a point as decimal mark
 * whatever the global locale.
 */
#include "krdll/log/Log_Format.h"

#include <chrono>
#include <cstdio>
#include <locale>
#include <sstream>

std::string elapsed_ms_text(kr::Clock::WallTime start, kr::Clock::WallTime end) {
  const std::chrono::duration<double, std::milli> span = end - start;
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << span.count();
  return text.str();
}

std::ostream& log_printf(std::ostream& out, const char* format, va_list args) {
  char text[1024];
  va_list copy;
  // vsnprintf consumes the copy, so args stays usable by the caller.
  va_copy(copy, args);
  if (std::vsnprintf(text, sizeof text, format, copy) < 0)
    text[0] = '\0';
  va_end(copy);
  return out << text;
}
