/*
 * Routes an error's text to one of two outputs, chosen at each call by whether FormCodeSite
 * exists.
 */
#include "kr5/analysis/AnalysisErrorLog.h"

#include "kr5/core/FormCodeSite.h"
#include "kr5/core/TMyCodeSiteObject.h"

#include <QString>
#include <QtGlobal>

void LogAnalysisError(const QString& text) {
  if (FormCodeSite)
    FormCodeSite->DefaultLogger().Error(text);
  else
    qWarning("%s", qUtf8Printable(text));
}
