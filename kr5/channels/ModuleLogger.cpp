/*
 * Obtains and releases loggers through the global FormCodeSite; once that is gone, a release does
 * nothing, so shutdown order does not matter to the caller.
 */
#include "kr5/channels/ModuleLogger.h"

#include "kr5/core/FormCodeSite.h"

TMyCodeSiteObject* ObtainModuleLogger(const char* name, const char* displayName, TColor color) {
  if (FormCodeSite == nullptr)
    return nullptr;
  return FormCodeSite->GetCodeSiteObject(QString::fromUtf8(name), QString::fromUtf8(displayName), false, color);
}

void ReleaseModuleLogger(TMyCodeSiteObject* logger) {
  if (logger != nullptr && FormCodeSite != nullptr)
    FormCodeSite->ReleaseCodeSiteObject(logger);
}
