/*
 * Turns the logged-error event into the session's errorLogged signal. Qt delivers a posted event
 * on the thread its receiver lives in, so the signal is emitted there and not on the posting
 * thread.
 */
#include "kr5/acquisition/TFormMessageTarget.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMyCodeSiteObject.h"

TFormMessageTarget::TFormMessageTarget(Session& session) : session_(session) {
  if (FormCodeSite)
    Logger = FormCodeSite->GetCodeSiteObject("TFormMessageTarget", "Message Target Form", false, 0xFAD97D);
  if (Logger) {
    Logger->EnterMethod("TFormMessageTarget constructor");
    Logger->ExitMethod("TFormMessageTarget constructor");
  }
}

TFormMessageTarget::~TFormMessageTarget() {
  if (Logger) {
    Logger->EnterMethod("TFormMessageTarget");
    Logger->ExitMethod("TFormMessageTarget destructor");
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

bool TFormMessageTarget::event(QEvent* event) {
  if (event->type() == kErrorLoggedEvent) {
    emit session_.errorLogged();
    return true;
  }
  // Other events must reach QObject, which handles queued signal calls and deferred deletion
  // itself.
  return QObject::event(event);
}
