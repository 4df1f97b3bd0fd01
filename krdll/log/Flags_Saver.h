#pragma once

#include <ios>
#include <ostream>

// Restores a stream's format flags when a dump ends.
class Flags_Saver {
public:
  explicit Flags_Saver(std::ostream& out) : out_(out), flags_(out.flags()) {}
  ~Flags_Saver() { out_.flags(flags_); }
  Flags_Saver(const Flags_Saver&) = delete;
  Flags_Saver& operator=(const Flags_Saver&) = delete;

private:
  std::ostream& out_;
  std::ios::fmtflags flags_;
};
