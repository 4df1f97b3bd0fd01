#include "kr5/acquisition/TFormMessageTarget.h"

#include "kr5/acquisition/TDLLErrorEvent.h"
#include "kr5/acquisition/THardware.h"
#include "kr5/core/FormCodeSite.h"
#include "kr5/core/Session.h"
#include "kr5/core/TMyCodeSiteObject.h"

TFormMessageTarget::TFormMessageTarget(Session& session, bool& fftStatsLogged)
    : session_(session), fftStatsLogged_(fftStatsLogged) {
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
  if (event->type() == WM_USER_DATA_READY) {
    if (Logger)
      Logger->Info("NewFormMessageHandler: Data Ready");
    // The statistics logs write once per captured block.
    fftStatsLogged_ = false;
    return true;
  }
  if (event->type() == WM_USER_DLL_ERROR) {
    if (Logger)
      Logger->Error("NewFormMessageHandler: DLL Error");
    const auto* const error = static_cast<const TDLLErrorEvent*>(event);
    if (THardware::Instance)
      THardware::Instance->ShowDLLError(error->Board, error->Call);
    return true;
  }
  if (event->type() == WM_USER_DLL_EVENT) {
    if (Logger)
      Logger->Info("NewFormMessageHandler: DLL Event");
    if (THardware::Instance)
      THardware::Instance->ProcessDLLEvent();
    return true;
  }
  if (event->type() == WM_USER_CONTINUOUS_CAPTURE_STOPPED) {
    emit session_.errorLogged();
    return true;
  }
  return QObject::event(event);
}
