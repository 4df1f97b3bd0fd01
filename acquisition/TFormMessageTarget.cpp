/*
 * Handles two application-defined event types delivered to this object. Data-ready clears Data's
 * FFTStatsLogged so the next captured block's statistics can be logged, and capture-stopped goes
 * out again as a Qt signal. Both are consumed by returning true; other types fall through to
 * QObject.
 */
#include "acquisition/TFormMessageTarget.h"

#include "app/TData.h"
#include "app/core/FormCodeSite.h"
#include "app/core/TMyCodeSiteObject.h"

TFormMessageTarget::TFormMessageTarget() {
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
    // The logger came from FormCodeSite, so it is handed back there, after its last use.
    if (FormCodeSite)
      FormCodeSite->ReleaseCodeSiteObject(Logger);
  }
}

bool TFormMessageTarget::event(QEvent* event) {
  if (event->type() == WM_USER_DATA_READY) {
    if (Logger)
      Logger->Info("NewFormMessageHandler: Data Ready");
    // The statistics logs write once per captured block.
    if (Data)
      Data->FFTStatsLogged = false;
    return true;
  }
  if (event->type() == WM_USER_CONTINUOUS_CAPTURE_STOPPED) {
    emit ContinuousCaptureStopped();
    return true;
  }
  return QObject::event(event);
}
