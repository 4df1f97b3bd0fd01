#pragma once

#include "platform/log/LogFilter.h"
#include "platform/log/LogKind.h"
#include "platform/log/LogText.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kr {

class LogDestination;

// A named source of log messages. Its category and colour mark every record
// it writes; its send filter decides per message whether it is written at all,
// before any text is formed, so a filtered call allocates nothing and takes no
// lock. Set category, colour, destination and filter before the logger is
// shared between threads; the tag may change at any time.
class Logger {
public:
  Logger() = default;
  virtual ~Logger() = default;
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  const std::string& Category() const { return category_; }
  void SetCategory(std::string category) { category_ = std::move(category); }
  // Colours are 0x00BBGGRR.
  std::uint32_t CategoryColor() const { return categoryColor_; }
  void SetCategoryColor(std::uint32_t color) { categoryColor_ = color; }
  std::uint32_t CategoryFontColor() const { return categoryFontColor_; }
  void SetCategoryFontColor(std::uint32_t color) { categoryFontColor_ = color; }
  // A free integer for the filter's use; read and written atomically.
  int Tag() const { return tag_.load(std::memory_order_relaxed); }
  void SetTag(int tag) { tag_.store(tag, std::memory_order_relaxed); }
  LogDestination* Destination() const { return destination_; }
  void SetDestination(LogDestination* destination) { destination_ = destination; }
  // Without a filter every message is written.
  LogFilter* SendFilter() const { return filter_; }
  void SetSendFilter(LogFilter* filter) { filter_ = filter; }

  void Send(LogKind kind, std::string_view text);
  void EnterMethod(std::string_view name) { Send(csmEnterMethod, name); }
  void ExitMethod(std::string_view name) { Send(csmExitMethod, name); }
  void Info(std::string_view text) { Send(csmInfo, text); }
  void Error(std::string_view text) { Send(csmError, text); }
  void Separator() { Send(csmSeparator, std::string_view()); }
  // The caption, then one line per entry.
  void StringList(std::string_view caption, const std::vector<std::string>& lines);
  // The caption, then the bytes as hexadecimal lines of 16.
  void Memory(std::string_view caption, const void* data, std::size_t size);
  // "<name> is Assigned." or "<name> is *NOT* Assigned."
  void Assigned(std::string_view name, const void* pointer);

  // printf-style; the text is formed only when the message passes the filter.
  // Arguments are numbers, enumerations or pointers (C texts for "%s").
  template <typename... Args> void SendFmt(LogKind kind, const char* format, const Args&... args) {
    static_assert((PrintfArgument<Args> && ...), "a printf argument must be a number, an enumeration or a pointer");
    if (!Admit(kind))
      return;
    if constexpr (sizeof...(Args) == 0)
      Write(kind, FormatLogText("%s", format));
    else
      Write(kind, FormatLogText(format, args...));
  }

protected:
  // What printf can take: anything else (a string view, a class) would pass
  // its bytes, not a value or a C text.
  template <typename T>
  static constexpr bool PrintfArgument = std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                                         std::is_array_v<T> || std::is_null_pointer_v<T>;

  // Runs the send filter once; true when the message is to be written.
  bool Admit(LogKind kind) const {
    if (!filter_)
      return true;
    bool cancel = false;
    filter_->Filter(*this, kind, cancel);
    return !cancel;
  }
  // Writes a message that passed the filter.
  void Write(LogKind kind, std::string_view text) const;

private:
  std::string category_;
  std::uint32_t categoryColor_ = 0;
  std::uint32_t categoryFontColor_ = 0;
  std::atomic<int> tag_{0};
  LogDestination* destination_ = nullptr;
  LogFilter* filter_ = nullptr;
};

} // namespace kr
