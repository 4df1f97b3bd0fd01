/*
 * Routes trace lines by a switch per module. A line asks stream() for its target: an enabled
 * module gets output_ with time and name already written, another gets null_, which has no buffer
 * and drops the text. Changing a switch calls update_output(), which opens the file with the first
 * enabled module and closes it with the last, so the file's state follows the switches.
 */
#include "boardlib/description/Debug_Log.h"

#include "platform/sys/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <locale>

namespace {

// Index of BOARD_STATE_POLLING in module_names below; the two must move together, or set_all()
// would spare the wrong module.
constexpr int board_state_polling = 12;

// Indexed by module id, so the order is fixed. An entry too few would still compile and leave a
// null pointer at the end.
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

// Must run before the casts to size_t, which would turn a negative id into a huge index.
bool valid_module(int module) { return module >= 0 && module < Debug_Log::module_count; }

} // namespace

Debug_Log& Debug_Log::instance() {
  static Debug_Log log;
  return log;
}

Debug_Log::Debug_Log() {
  // Lines reach the file as they are written, so a crash loses nothing.
  output_.setf(std::ios::unitbuf);
  // Numbers read the same whatever locale the host process chose.
  output_.imbue(std::locale::classic());
}

// If the file could not be opened, output_ has no usable buffer and the lines of an enabled module
// are dropped as well.
std::ostream& Debug_Log::stream(int module) {
  if (!valid_module(module) || !switches_[static_cast<std::size_t>(module)])
    return null_;
  output_ << time_stamp() << ':' << module_names[static_cast<std::size_t>(module)] << ':';
  return output_;
}

std::ostream& Debug_Log::output() { return output_; }

void Debug_Log::set_module(int module, bool on) {
  if (!valid_module(module))
    return;
  switches_[static_cast<std::size_t>(module)] = on;
  update_output();
}

// Switching everything off leaves the polling module as it was, so the file stays open while that
// one is still on.
void Debug_Log::set_all(bool on) {
  for (int module = 0; module < module_count; ++module)
    if (module != board_state_polling)
      switches_[static_cast<std::size_t>(module)] = on;
  update_output();
}

void Debug_Log::set_output_filename(const std::string& name) { filename_ = name; }

// Switching the last module off and then one on again starts an empty file, as each opening
// truncates. A failed opening leaves the file closed, so the next call tries again.
void Debug_Log::update_output() {
  const bool any_on = std::any_of(switches_.begin(), switches_.end(), [](unsigned char on) { return on != 0; });
  if (any_on && !file_.is_open()) {
    file_.clear();
    file_.open(filename_, std::ios::out | std::ios::trunc | std::ios::binary);
    if (file_.is_open()) {
      // output_ writes straight into the file's buffer but keeps its own flags and locale, so the
      // settings made in the constructor stay in force.
      output_.rdbuf(file_.rdbuf());
      output_.fill(file_.fill());
      output_.tie(file_.tie());
      output_.clear();
    }
  } else if (!any_on && file_.is_open()) {
    // output_ stays attached to the closed buffer: text sent through output() now fails and sets
    // error flags, which the next successful opening clears.
    file_.close();
  }
}

std::string Debug_Log::time_stamp() const {
  using namespace std::chrono;
  const auto now = kr::Clock::current().now();
  const auto since_epoch = duration_cast<milliseconds>(now.time_since_epoch());
  auto seconds = duration_cast<std::chrono::seconds>(since_epoch);
  auto millis = (since_epoch - seconds).count();
  // duration_cast rounds toward zero, so a time before 1970 leaves a negative remainder. For
  // example, -250 ms gives 0 s and -250 ms, which becomes -1 s and 750 ms.
  if (millis < 0) {
    millis += 1000;
    seconds -= std::chrono::seconds(1);
  }
  const std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[96];
  // tm_year counts from 1900, so 124 prints as 24, and tm_mon counts from 0. Milliseconds are
  // padded to four digits: 7 ms prints as .0007.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d:%02d:%02d:%02d.%04d", utc.tm_year % 100, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

const char* Debug_Log::module_name(int module) {
  return valid_module(module) ? module_names[static_cast<std::size_t>(module)] : "UNKNOWN MODULE";
}
