#pragma once

#include "krdll/log/Debug_Log_Line.h"

#include <array>
#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

// The board library's one process-wide trace log. Each line belongs to one of
// the library's modules; lines of switched-off modules are discarded without
// being formatted. While at least one module is on, lines go to one output
// file.
//
// Any thread may write: a line is built in its own Debug_Log_Line and
// written whole under the log's mutex, which also guards opening, closing
// and renaming the file. The module switches are atomic.
class Debug_Log {
public:
  static constexpr int module_count = 21;

  static Debug_Log& instance();

  // One line of a module, its prefix already written; the caller writes its
  // text and ends the line: Debug_Log::instance().stream(m) << "x" << '\n'.
  // It reaches the file when the returned object is destroyed. Unknown
  // modules are off.
  Debug_Log_Line stream(int module);
  // Text without prefix and without a module test (written while the file is
  // open), for the indented continuation lines of traces.
  Debug_Log_Line output();
  bool enabled(int module) const;

  void set_module(int module, bool on);
  // Every module but the board-state polling one, which only its own switch
  // changes: its lines would drown everything else.
  void set_all(bool on);
  // Takes effect the next time the file is opened.
  void set_output_filename(const std::string& name);
  // Opens the file (truncating it) when some module is on and it is closed;
  // closes it when every module is off.
  void update_output();

  // Appends text to the open file at once; nothing when it is closed.
  void write(std::string_view text);

  // Current UTC time as yy/mm/dd:HH:MM:SS.mmmm.
  std::string time_stamp() const;
  // "GEN" … "UTILS"; "UNKNOWN MODULE" for any other id.
  static const char* module_name(int module);

  Debug_Log(const Debug_Log&) = delete;
  Debug_Log& operator=(const Debug_Log&) = delete;

private:
  Debug_Log() = default;
  ~Debug_Log() = default;

  void update_output_locked();

  std::array<std::atomic<bool>, module_count> switches_{};
  std::atomic<bool> open_{false};
  std::mutex mutex_;
  std::string filename_ = "diag.txt";
  std::ofstream file_;
};
