/*
 * Decides per module whether a trace line gets built, puts the time and module name in front of
 * it, and keeps one output file open for as long as a switch is on. A line handed out here comes
 * back through write when its Debug_Log_Line is destroyed, so the switch is tested at the start
 * and the file at the end. The setters change switches under the mutex and then bring the file
 * into step; open_ mirrors the file's state for readers that take no lock.
 */
#include "krdll/log/Debug_Log.h"

#include "platform/sys/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// Position of BOARD_STATE_POLLING in module_names. set_all skips this index, so the two must move
// together.
constexpr int board_state_polling = 12;

// Indexed by module id, so the order is the numbering: 0 gives GEN, 20 gives UTILS. Raising
// module_count without adding a name would leave a null pointer at the end.
constexpr std::array<const char*, Debug_Log::module_count> module_names = {"GEN",
                                                                           "CMD",
                                                                           "CMD_API",
                                                                           "INTERNAL",
                                                                           "SEARCH",
                                                                           "USB",
                                                                           "QUILLON",
                                                                           "EEPROM",
                                                                           "CLOCK",
                                                                           "CAPTURE",
                                                                           "LOAD_FPGA",
                                                                           "BOARD_STATE",
                                                                           "BOARD_STATE_POLLING",
                                                                           "FILE",
                                                                           "TEST_MODE",
                                                                           "SCRIPT_EP",
                                                                           "SCRIPT_EP_FACTORY",
                                                                           "SCRIPT",
                                                                           "CB",
                                                                           "XML_LIB",
                                                                           "UTILS"};

bool valid_module(int module) { return module >= 0 && module < Debug_Log::module_count; }

} // namespace

Debug_Log& Debug_Log::instance() {
  static Debug_Log log;
  return log;
}

bool Debug_Log::enabled(int module) const {
  // The range test must come first because the id is then used as an index. A relaxed load is
  // enough: a line started on an outdated switch value still meets the file test in write.
  return valid_module(module) && switches_[static_cast<std::size_t>(module)].load(std::memory_order_relaxed);
}

Debug_Log_Line Debug_Log::stream(int module) {
  if (!enabled(module))
    return Debug_Log_Line(false, {});
  // enabled has already proved the id in range, so the table needs no second test.
  return Debug_Log_Line(true, time_stamp() + ':' + module_names[static_cast<std::size_t>(module)] + ':');
}

Debug_Log_Line Debug_Log::output() { return Debug_Log_Line(open_.load(std::memory_order_relaxed), {}); }

void Debug_Log::set_module(int module, bool on) {
  if (!valid_module(module))
    return;
  std::lock_guard lock(mutex_);
  switches_[static_cast<std::size_t>(module)].store(on);
  // The locked variant is required here: the mutex is already held and is not recursive.
  update_output_locked();
}

void Debug_Log::set_all(bool on) {
  std::lock_guard lock(mutex_);
  // With the polling module on, set_all(false) therefore leaves the file open.
  for (int module = 0; module < module_count; ++module)
    if (module != board_state_polling)
      switches_[static_cast<std::size_t>(module)].store(on);
  update_output_locked();
}

void Debug_Log::set_output_filename(const std::string& name) {
  std::lock_guard lock(mutex_);
  filename_ = name;
}

void Debug_Log::update_output() {
  std::lock_guard lock(mutex_);
  update_output_locked();
}

void Debug_Log::update_output_locked() {
  const bool any_on =
      std::any_of(switches_.begin(), switches_.end(), [](const std::atomic<bool>& on) { return on.load(); });
  if (any_on && !file_.is_open()) {
    // Drops error bits left by an earlier failed open or write before trying again.
    file_.clear();
    file_.open(filename_, std::ios::out | std::ios::trunc | std::ios::binary);
  } else if (!any_on && file_.is_open()) {
    file_.close();
  }
  // Taken from the file rather than from any_on: after a failed open it stays false, and the next
  // update tries again.
  open_.store(file_.is_open());
}

void Debug_Log::write(std::string_view text) {
  std::lock_guard lock(mutex_);
  // The file may have been closed after the line was begun; such a line is dropped.
  if (!file_.is_open())
    return;
  file_.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Lines reach the file as they are written, so a crash loses nothing.
  file_.flush();
}

std::string Debug_Log::time_stamp() const {
  using namespace std::chrono;
  const auto now = kr::Clock::current().now();
  const auto since_epoch = duration_cast<milliseconds>(now.time_since_epoch());
  auto seconds = duration_cast<std::chrono::seconds>(since_epoch);
  auto millis = (since_epoch - seconds).count();
  // The cast rounds toward zero, so times before the epoch leave a negative rest. For -1500 ms it
  // gives -1 s and -500 ms, which becomes -2 s and 500 ms.
  if (millis < 0) {
    millis += 1000;
    seconds -= std::chrono::seconds(1);
  }
  const std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[96];
  // tm_year counts from 1900, so 124 prints as 24; the milliseconds are padded to four digits, so
  // 42 prints as 0042.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d:%02d:%02d:%02d.%04d", utc.tm_year % 100, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

const char* Debug_Log::module_name(int module) {
  return valid_module(module) ? module_names[static_cast<std::size_t>(module)] : "UNKNOWN MODULE";
}
