/*
 * Holds a logger from FormCodeSite for the object's lifetime; without one, both pointers stay
 * null.
 */
#include "kr5/analysis/AnalysisLogger.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"

AnalysisLogger::AnalysisLogger(const char* name, const char* displayName, std::uint32_t color) {
  if (FormCodeSite == nullptr)
    return;
  owner_ = FormCodeSite->GetCodeSiteObject(QString::fromUtf8(name), QString::fromUtf8(displayName), false, color);
  logger_ = owner_;
}

AnalysisLogger::~AnalysisLogger() {
  // FormCodeSite is tested again because it can have become null since construction.
  if (owner_ != nullptr && FormCodeSite != nullptr)
    FormCodeSite->ReleaseCodeSiteObject(owner_);
}
