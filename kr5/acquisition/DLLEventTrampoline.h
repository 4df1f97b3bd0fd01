#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/acquisition/TDLLEvent.h"
#include "kr5/core/CrossThreadQueue.h"

// The board library calls back a plain C function on its worker thread;
// this is the one place that function finds its receiver. The board manager
// binds its event queue (and the table the callback calls through) while it
// exists; a callback that comes unbound drops its event.
namespace dll_event_trampoline {

using Sender = kr::CrossThreadQueue<TDLLEvent>::Sender;

// User-interface thread. Replaces what was bound.
void Bind(const KrBoardApi& api, Sender events);
void Unbind();

} // namespace dll_event_trampoline

// The board library's event callback, installed by the scan. Copies the
// event and pushes it to the bound queue; never waits for the
// user-interface thread.
KrBool DLLEventCallback(Kr_Dll_Event_Param* event);
