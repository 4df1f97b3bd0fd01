/*
 * Sets the board manager up and tears it down, and keeps the list of callbacks that hear of
 * hardware changes. The constructor claims the single Instance, connects its event sources and
 * then scans the hardware; the destructor ends a running capture and frees the records before it
 * shuts the library down. A hardware change goes to the callbacks first and then out as a session
 * signal.
 */
#include "kr5/acquisition/THardware.h"

#include "kr5/acquisition/DLLEventTrampoline.h"
#include "kr5/acquisition/TReadThread.h"
#include "kr5/core/Exception.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMethodLog.h"
#include "kr5/core/TMyCodeSiteObject.h"
#include "kr5/core/UiServices.h"

#include <utility>

THardware* THardware::Instance = nullptr;

THardware::THardware(const KrBoardApi& api, Session& session, THardwareHost host)
    : api_(api), session_(session), host_(std::move(host)) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("THardware", "Hardware Interface Module", false, 0x6D81B9);
  if (Logger)
    Logger->EnterMethod("THardware constructor");
  if (Instance) {
    if (Logger && FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
    throw Exception("Only one instnace of THardware allowed!");
  }
  Instance = this;
  // The manager is no QObject, so Qt cannot drop this connection along with it; the handle is kept
  // for the destructor, since the lambda holds this.
  busyConnection_ = QObject::connect(&session_, &Session::analysisBusyChanged, &session_,
                                     [this](bool busy) { analysisBusyChanged(busy); });
  // Bound before the scan, so the queue is in place for events the library raises during it.
  dll_event_trampoline::Bind(api_, dllEvents_.sender());
  if (!host_.ShowModal)
    host_.ShowModal = [](QDialog& dialog) { UiServices::Current().ShowModal(dialog); };
  try {
    OpenHardware();
  } catch (...) {
    // Not made after all: the next board manager may be.
    Instance = nullptr;
    if (Logger && FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
    throw;
  }
  if (Logger)
    Logger->ExitMethod("THardware constructor");
}

THardware::~THardware() {
  if (Logger)
    Logger->EnterMethod("THardware destructor");
  QObject::disconnect(busyConnection_);
  // The capture's target points into the records, so the read thread has to be joined before they
  // are freed, and while the library is still up.
  EndAcquisition();
  DeleteHardwareInfo();
  // The library calls back no more; what it queued before is dropped with
  // the queue.
  api_.KrEnableCallbacks(0);
  dll_event_trampoline::Unbind();
  Instance = nullptr;
  if (Logger)
    Logger->Info("Before KrShutdown");
  api_.KrShutdown();
  if (Logger) {
    Logger->ExitMethod("THardware destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

void THardware::RegisterHardwareChangedCallback(bool first, const THardwareChangedCallback& callback) {
  const TMethodLog log(Logger, "RegisterHardwareChangedCallback");
  if (Logger)
    Logger->InfoFmt("Callback: %s", first ? "First" : "Not first");
  HWChangedCallbacks.push_back({first, callback});
  callback();
}

void THardware::UnRegisterHardwareChangedCallback(const THardwareChangedCallback& callback) {
  const TMethodLog log(Logger, "UnRegisterHardwareChangedCallback");
  for (auto entry = HWChangedCallbacks.begin(); entry != HWChangedCallbacks.end(); ++entry)
    if (entry->callback == callback) {
      // Erasing invalidates the iterator, so the walk ends here; of two equal registrations the
      // second remains.
      HWChangedCallbacks.erase(entry);
      return;
    }
}

void THardware::HardwareChanged() {
  const TMethodLog log(Logger, "HardwareChanged");
  // A copy: a callback may register or unregister while the list is walked.
  const std::vector<THWChangedCallbackInfo> callbacks = HWChangedCallbacks;
  // Two passes keep the registration order within each group: if A, B and C are registered in that
  // order and only B is marked first, they run as B, A, C.
  for (const bool first : {true, false})
    for (const THWChangedCallbackInfo& entry : callbacks)
      if (entry.first == first)
        entry.callback();
  // The top hears of it after every panel has rebuilt its pointers.
  emit session_.hardwareChanged();
}

void THardware::setMessage(const QString& text, int displayTimeMs) { emit session_.messageShown(text, displayTimeMs); }
