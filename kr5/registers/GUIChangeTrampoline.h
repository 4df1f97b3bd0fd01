#pragma once

#include "kr5/acquisition/KrBoardApi.h"
#include "kr5/core/CrossThreadQueue.h"
#include "kr5/registers/TGUICallbackInfo.h"

#include <atomic>
#include <memory>

class TMyCodeSiteObject;

// The board library calls back a plain C function on its worker thread when
// it changes a register control itself; this is the one place that function
// finds its receiver, the register window's queue and its count of updates
// not yet applied. A callback that comes unbound is dropped.
namespace gui_change_trampoline {

using Sender = kr::CrossThreadQueue<TGUICallbackInfo>::Sender;

// User-interface thread. Replaces what was bound.
// log: the register window's logger, which outlives the binding.
void Bind(const KrBoardApi& api, Sender updates, std::shared_ptr<std::atomic<int>> pending, TMyCodeSiteObject* log);
void Unbind();

// The callback's work without the library's switch: copies the change,
// counts it as pending and queues it. Returns whether it was queued.
bool Queue(KrHandle board, KrHandle dut, KrWord tab, KrWord control, const KrControlDefinition& definition);

} // namespace gui_change_trampoline

// The board library's GUI-change callback, installed by the scan. Never
// waits for the user-interface thread; always answers 1.
KrBool GUIChangeCallback(KrHandle board, KrHandle dut, KrWord tab, KrWord control, KrControlDefinition* definition);
