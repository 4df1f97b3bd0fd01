/*
 * Passes board library events from a plain C callback to a queue. Binding stores the function
 * table and the queue's sender in one mutex-guarded static, and the callback works on its own copy
 * of that pair. Each event is logged, copied and pushed while further callbacks are switched off.
 */
#include "kr5/acquisition/DLLEventTrampoline.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"

#include <QString>

#include <mutex>
#include <utility>

namespace {

struct Binding {
  const KrBoardApi* api = nullptr;
  dll_event_trampoline::Sender events;
};

// The forced static: a plain C callback has nowhere else to look. Held only
// to copy the binding.
std::mutex bindingMutex;
Binding binding;

// Returns a copy so that the lock is not held during library calls or the push; a concurrent Bind
// or Unbind does not change a callback already under way.
Binding bound() {
  const std::lock_guard lock(bindingMutex);
  return binding;
}

// Builds the log text only. An unknown hardware change keeps its board and DUT numbers without a
// suffix, and an unknown event gives an empty string.
QString describe(const Kr_Dll_Event_Param& event) {
  switch (event.id) {
  case KR_DLL_EVENT_HW_CHANGE: {
    const Kr_Hw_Change_Param& change = event.param.hw_change;
    QString text = QString("Hardware Change, Board: %1, DUT: %2").arg(change.board_index).arg(change.dut_index);
    switch (change.id) {
    case KR_HW_CHANGE_BOARD_DISCONNECT:
      return text + ", Board Disconnect";
    case KR_HW_CHANGE_BOARD_CONNECT:
      return text + ", Board Connect";
    case KR_HW_CHANGE_DUT_DISCONNECT:
      return text + ", DUT Disconnect";
    case KR_HW_CHANGE_DUT_CONNECT:
      return text + ", DUT Connect";
    case KR_HW_CHANGE_POWER_ON:
      return text + ", Power On";
    case KR_HW_CHANGE_POWER_OFF:
      return text + ", Power Off";
    }
    return text;
  }
  case KR_DLL_EVENT_MESSAGE_BOX:
    return "Message Box";
  case KR_DLL_EVENT_DUT_EEPROM_RELOADED:
    return "DUT EEPROM Reloaded";
  case KR_DLL_EVENT_CYPRESS_EEPROM_RELOADED:
    return "Cypress EEPROM Reloaded";
  default:
    return QString();
  }
}

} // namespace

namespace dll_event_trampoline {

void Bind(const KrBoardApi& api, Sender events) {
  const std::lock_guard lock(bindingMutex);
  binding = {&api, std::move(events)};
}

void Unbind() {
  // Declared before the lock so that it is destroyed after it: the old sender is released once the
  // mutex is free again.
  Binding old;
  const std::lock_guard lock(bindingMutex);
  std::swap(old, binding);
}

} // namespace dll_event_trampoline

KrBool DLLEventCallback(Kr_Dll_Event_Param* event) {
  TMyCodeSiteObject* const log = FormCodeSite ? &FormCodeSite->DefaultLogger() : nullptr;
  if (log)
    log->EnterMethod("DLLEventCallback");
  const Binding target = bound();
  // Paired with the enabling call below through the same copied table, so both calls happen or
  // neither does. A return added in between would leave callbacks off.
  if (target.api)
    target.api->KrEnableCallbacks(0);
  if (event) {
    if (log)
      log->InfoFmt("Param->id: %d (%s)", static_cast<int>(event->id), describe(*event));
    // Copied before the callback returns: the library's texts end with it.
    target.events.push(TDLLEvent(*event));
  }
  if (target.api)
    target.api->KrEnableCallbacks(1);
  if (log)
    log->ExitMethod("DLLEventCallback");
  return 1;
}
