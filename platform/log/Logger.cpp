/*
 * Forms the messages of a logger and hands them to its destination. Each sending method asks Admit
 * first and builds its text only afterwards, then calls Write, which does not filter again.
 */
#include "platform/log/Logger.h"

#include "platform/log/LogDestination.h"
#include "platform/sys/Clock.h"

#include <cstdio>

namespace kr {

// Without a destination the message is dropped.
void Logger::Write(LogKind kind, std::string_view text) const {
  if (destination_)
    destination_->Write(Clock::current().now(), kind, category_, categoryColor_, text);
}

void Logger::Send(LogKind kind, std::string_view text) {
  if (Admit(kind))
    Write(kind, text);
}

void Logger::StringList(std::string_view caption, const std::vector<std::string>& lines) {
  if (!Admit(csmStringList))
    return;
  std::string text(caption);
  for (const std::string& line : lines) {
    // These line feeds are escaped in the record, so the list stays one line of the file.
    text += '\n';
    text += line;
  }
  Write(csmStringList, text);
}

void Logger::Memory(std::string_view caption, const void* data, std::size_t size) {
  if (!Admit(csmMemory))
    return;
  std::string text(caption);
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    char hex[32];
    if (i % 16 == 0) {
      // Every sixteenth byte opens a row with its offset: i = 16 gives 00000010. Size 0 leaves
      // just the caption.
      std::snprintf(hex, sizeof hex, "\n%08zX ", i);
      text += hex;
    }
    std::snprintf(hex, sizeof hex, " %02X", bytes[i]);
    text += hex;
  }
  Write(csmMemory, text);
}

void Logger::Assigned(std::string_view name, const void* pointer) {
  if (!Admit(csmInfo))
    return;
  std::string text(name);
  text += pointer ? " is Assigned." : " is *NOT* Assigned.";
  Write(csmInfo, text);
}

} // namespace kr
