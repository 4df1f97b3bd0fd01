#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/acquisition/TFormDLLLoad.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <auto Field, class Function = kr_board_api_detail::FieldType<Field>> struct FakeBoardEntry;

namespace fake_board_library_detail {

// Adds a call to the record of the fake in use, if any.
void record(std::string call);

inline std::string describe(const char* text) { return text ? '"' + std::string(text) + '"' : "null"; }
inline std::string describe(char* text) { return describe(static_cast<const char*>(text)); }
template <class T> std::string describe(T value) {
  if constexpr (std::is_enum_v<T>)
    return std::to_string(static_cast<std::int64_t>(value));
  else if constexpr (std::is_integral_v<T>)
    return std::to_string(value);
  else
    return {}; // buffers, records and callbacks: what a handler looks at
}

template <class... A> std::string describeAll(A... args) {
  std::string text;
  for (const std::string& part : {std::string(), describe(args)...}) {
    if (part.empty())
      continue;
    if (!text.empty())
      text += ", ";
    text += part;
  }
  return text;
}

} // namespace fake_board_library_detail

// The recording function of one export.
template <auto Field, class R, class... A> struct FakeBoardEntry<Field, R (*)(A...)> {
  static inline const char* Name = "";
  static inline std::function<R(A...)> handler;

  static R Call(A... args) {
    fake_board_library_detail::record(std::string(Name) + "(" + fake_board_library_detail::describeAll(args...) + ")");
    if (handler)
      return handler(args...);
    return R(1);
  }
};

// Stands in for the board library while it lives: a recording function
// table with one entry per export. The loader binds these entries instead of
// a library file; each records its call, in order, as
// "<export>(<arguments>)" (numbers in decimal, texts quoted, other pointers
// left out) and returns what the test scripted with On(), else 1. Exports
// named as missing are not found, as in a library that lacks them.
//
// Like the library, the fake keeps the host callbacks it is given and
// delivers events through them only while callbacks are enabled.
//
//   FakeBoardLibrary library;
//   library.On<&KrBoardApi::KrBoardClose>([](KrHandle board) -> KrBool { return board != 1; });
//   TFormDLLLoad loader("/anywhere/libkrdll.so"); // binds the fake
//
// Link kr_acquisition to use it. One fake at a time.
class FakeBoardLibrary {
public:
  explicit FakeBoardLibrary(std::vector<std::string> missing = {}) : missing_(std::move(missing)) {
    current() = this;
#define KR_FAKE_RESET(name)                                                                                            \
  FakeBoardEntry<& KrBoardApi::name>::Name = #name;                                                                    \
  FakeBoardEntry<& KrBoardApi::name>::handler = nullptr;
    KR_API_FUNCTIONS(KR_FAKE_RESET)
#undef KR_FAKE_RESET
    On<&KrBoardApi::KrBoardConfigureDllEventCallback>([this](KrDllEventCallback callback) -> KrBool {
      const std::lock_guard lock(mutex_);
      eventCallback_ = callback;
      return 1;
    });
    On<&KrBoardApi::KrBoardConfigureGuiChangeCallback>([this](KrGuiChangeCallback callback) -> KrBool {
      const std::lock_guard lock(mutex_);
      guiChangeCallback_ = callback;
      return 1;
    });
    On<&KrBoardApi::KrEnableCallbacks>([this](KrBool on) -> KrBool {
      const std::lock_guard lock(mutex_);
      callbacksEnabled_ = on != 0;
      return 1;
    });
    TFormDLLLoad::InstallSymbolSource([this](const char* name) -> void* {
      if (std::find(missing_.begin(), missing_.end(), name) != missing_.end())
        return nullptr;
      for (const KrBoardApiEntry& entry : KrBoardApiTable)
        if (std::string(entry.Name) == name)
          return entry.Address(table_);
      return nullptr;
    });
  }
  ~FakeBoardLibrary() {
    TFormDLLLoad::InstallSymbolSource(nullptr);
#define KR_FAKE_CLEAR(name) FakeBoardEntry<& KrBoardApi::name>::handler = nullptr;
    KR_API_FUNCTIONS(KR_FAKE_CLEAR)
#undef KR_FAKE_CLEAR
    current() = nullptr;
  }
  FakeBoardLibrary(const FakeBoardLibrary&) = delete;
  FakeBoardLibrary& operator=(const FakeBoardLibrary&) = delete;

  static FakeBoardLibrary* Current() { return current(); }

  // Scripts an export: the handler takes the export's arguments and returns
  // its result. Set handlers before the code under test runs.
  template <auto Field, class Handler> void On(Handler handler) { FakeBoardEntry<Field>::handler = std::move(handler); }
  // Scripts an export to return result whatever it is given.
  template <auto Field> void Returns(KrBool result) {
    On<Field>([result](auto...) { return result; });
  }

  // Every entry, pointing at the recording functions.
  const KrBoardApi& Table() const { return table_; }

  std::vector<std::string> Calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  // The calls of one export, in order.
  std::vector<std::string> CallsOf(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& call : Calls())
      if (call.compare(0, name.size() + 1, name + "(") == 0)
        found.push_back(call);
    return found;
  }
  void ClearCalls() {
    const std::lock_guard lock(mutex_);
    calls_.clear();
  }
  // Adds a line to the call record, so a test can see where something else
  // happened among the calls.
  void Mark(const std::string& line) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(line);
  }

  KrDllEventCallback EventCallback() const {
    const std::lock_guard lock(mutex_);
    return eventCallback_;
  }
  KrGuiChangeCallback GuiChangeCallback() const {
    const std::lock_guard lock(mutex_);
    return guiChangeCallback_;
  }
  bool CallbacksEnabled() const {
    const std::lock_guard lock(mutex_);
    return callbacksEnabled_;
  }
  // Delivers an event as the library's worker thread does: through the
  // installed event callback while callbacks are enabled. Returns false when
  // nothing was delivered.
  bool RaiseEvent(Kr_Dll_Event_Param& event) {
    const KrDllEventCallback callback = EventCallback();
    if (!callback || !CallbacksEnabled())
      return false;
    callback(&event);
    return true;
  }

private:
  friend void fake_board_library_detail::record(std::string call);

  static FakeBoardLibrary*& current() {
    static FakeBoardLibrary* fake = nullptr;
    return fake;
  }

  static KrBoardApi makeTable();

  void record(std::string call) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }

  std::vector<std::string> missing_;
  KrBoardApi table_ = makeTable();
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  KrDllEventCallback eventCallback_ = nullptr;
  KrGuiChangeCallback guiChangeCallback_ = nullptr;
  bool callbacksEnabled_ = true;
};

inline KrBoardApi FakeBoardLibrary::makeTable() {
  KrBoardApi table;
#define KR_FAKE_BIND(name) table.name = &FakeBoardEntry<&KrBoardApi::name>::Call;
  KR_API_FUNCTIONS(KR_FAKE_BIND)
#undef KR_FAKE_BIND
  return table;
}

inline void fake_board_library_detail::record(std::string call) {
  if (FakeBoardLibrary* const fake = FakeBoardLibrary::Current())
    fake->record(std::move(call));
}
