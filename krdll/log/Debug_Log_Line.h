#pragma once

#include <ostream>
#include <sstream>
#include <string>

// One piece of the debug log, built in the writer's own buffer and handed to
// the log whole when it goes out of scope, so lines written by different
// threads never interleave. It is an ordinary output stream: everything that
// writes to a std::ostream writes to it. An inactive piece (its module is
// off) discards what is written to it without formatting it.
class Debug_Log_Line : public std::ostream {
public:
  // An active piece starts with the prefix; an inactive one is empty.
  Debug_Log_Line(bool active, const std::string& prefix);
  ~Debug_Log_Line() override;
  Debug_Log_Line(const Debug_Log_Line&) = delete;
  Debug_Log_Line& operator=(const Debug_Log_Line&) = delete;

  bool active() const { return active_; }

private:
  std::stringbuf buffer_;
  bool active_;
};
