#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/acquisition/TDLLEvent.h"
#include "kr5/acquisition/TDataGuard.h"

#include <atomic>
#include <deque>
#include <mutex>

// What the board manager shares with the library's worker thread: the lock
// of the event queue, the queue and the table the event callback calls
// through. They outlive every board manager, so a callback that comes late
// finds them; it finds no THardware::Instance and drops its event.
namespace hardware_state {

inline std::recursive_mutex& DataGuard() {
  static std::recursive_mutex guard;
  return guard;
}

// Held under DataGuard.
inline std::deque<TDLLEvent>& DLLEventQueue() {
  static std::deque<TDLLEvent> queue;
  return queue;
}

inline std::atomic<const KrBoardApi*>& CallbackApi() {
  static std::atomic<const KrBoardApi*> api{nullptr};
  return api;
}

} // namespace hardware_state
