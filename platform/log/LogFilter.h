#pragma once

#include "platform/log/LogKind.h"

namespace kr {

class Logger;

// Decides, before a message is formed, whether a logger's message is written.
// It runs on the sending thread for every message, so an implementation must
// be cheap and take no lock.
class LogFilter {
public:
  virtual ~LogFilter() = default;
  // cancel arrives false; a message whose cancel flag is set on return is
  // dropped.
  virtual void Filter(const Logger& sender, LogKind kind, bool& cancel) = 0;
};

} // namespace kr
