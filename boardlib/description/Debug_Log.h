#pragma once

#include <array>
#include <fstream>
#include <ostream>
#include <string>

// The board library's one process-wide trace log. Each line belongs to one of
// the library's modules; lines of switched-off modules go to a stream that
// discards them, so a silent module costs only its formatting. While at least
// one module is on, lines go to one output file.
class Debug_Log {
public:
  static constexpr int module_count = 21;

  static Debug_Log& instance();

  // The stream for one line of a module, the line's prefix already written;
  // the caller writes its text and ends the line. Unknown modules are off.
  std::ostream& stream(int module);
  // The output stream itself, for continuing a line.
  std::ostream& output();

  void set_module(int module, bool on);
  // Every module but the board-state polling one, which only its own switch
  // changes: its lines would drown everything else.
  void set_all(bool on);
  // Takes effect the next time the file is opened.
  void set_output_filename(const std::string& name);
  // Opens the file (truncating it) when some module is on and it is closed;
  // closes it when every module is off.
  void update_output();

  // Current UTC time as yy/mm/dd:HH:MM:SS.mmmm.
  std::string time_stamp() const;
  // "GEN" … "UTILS"; "UNKNOWN MODULE" for any other id.
  static const char* module_name(int module);

  Debug_Log(const Debug_Log&) = delete;
  Debug_Log& operator=(const Debug_Log&) = delete;

private:
  Debug_Log();
  ~Debug_Log() = default;

  std::array<unsigned char, module_count> switches_{};
  std::ostream null_{nullptr};
  std::ostream output_{nullptr};
  std::string filename_ = "diag.txt";
  std::ofstream file_;
};
