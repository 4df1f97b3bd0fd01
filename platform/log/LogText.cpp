/*
 * Builds the text of log records. FormatLogRecord joins time stamp, kind, category, colour and
 * message with tabs, passing the two free texts through EscapeLogText so that a tab inside them
 * cannot pass for a field separator. FormatLogText serves callers that start from a printf format.
 */
#include "platform/log/LogText.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace kr {

std::string FormatLogText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // Measuring consumes an argument list, so it runs on a copy and leaves args for the real pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length));
    // The extra byte is the terminator, which lands on the string's own.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  return text;
}

std::string EscapeLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\n':
      out += "\\n";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string FormatLogRecord(std::chrono::system_clock::time_point time, LogKind kind, std::string_view category,
                            std::uint32_t categoryColor, std::string_view text) {
  using namespace std::chrono;
  const std::time_t seconds = system_clock::to_time_t(time);
  // Negative before 1970; the stamp then shows 000.
  const auto millis = duration_cast<milliseconds>(time.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis < 0 ? 0 : millis));
  // The file shows the colour as #RRGGBB, the way colours are usually written.
  char color[16];
  // The low byte is red: 0x000080FF gives #FF8000.
  std::snprintf(color, sizeof color, "#%02X%02X%02X", categoryColor & 0xFF, (categoryColor >> 8) & 0xFF,
                (categoryColor >> 16) & 0xFF);
  std::string record = stamp;
  record += '\t';
  record += LogKindName(kind);
  record += '\t';
  record += EscapeLogText(category);
  record += '\t';
  record += color;
  record += '\t';
  record += EscapeLogText(text);
  return record;
}

} // namespace kr
