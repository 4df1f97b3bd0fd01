#include "krdll/log/Debug_Log_Line.h"

#include "krdll/log/Debug_Log.h"

#include <locale>

Debug_Log_Line::Debug_Log_Line(bool active, const std::string& prefix) : std::ostream(nullptr), active_(active) {
  // Numbers read the same whatever locale the host process chose.
  imbue(std::locale::classic());
  if (!active_)
    return; // no buffer: the stream stays bad and every insertion is skipped
  rdbuf(&buffer_);
  buffer_.sputn(prefix.data(), static_cast<std::streamsize>(prefix.size()));
}

Debug_Log_Line::~Debug_Log_Line() {
  if (!active_)
    return;
  // A log line must never throw out of a destructor; a lost line is the
  // lesser harm.
  try {
    Debug_Log::instance().write(buffer_.view());
  } catch (...) {
  }
}
